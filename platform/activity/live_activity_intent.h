#pragma once

#include "platform/ui/view.h"

#include <concepts>
#include <string>
#include <string_view>

namespace tessary::activity {

// The empty intent result, `result()`: no value and nothing for the host to show.
struct IntentResult {
    friend bool operator==(const IntentResult&, const IntentResult&) = default;
};

// A live-activity intent: made with no arguments, a static title, and a perform() that runs on the
// host's main actor.
template <class I>
concept LiveActivityIntent = std::default_initializable<I> && requires(const I& intent) {
    { I::typeName } -> std::convertible_to<std::string_view>;
    { I::title() } -> std::convertible_to<std::string>;
    { I::openAppWhenRun } -> std::convertible_to<bool>;
    { intent.perform() } -> std::same_as<IntentResult>;
};

} // namespace tessary::activity

namespace tessary::ui {

// Button(intent:label:): a tap hands the intent to the host, which runs its perform().
template <activity::LiveActivityIntent I> [[nodiscard]] View Button(const I&, View label) {
    return View(Node{ButtonNode{I::typeName, std::move(label)}});
}

} // namespace tessary::ui
