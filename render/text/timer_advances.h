#pragma once

#include "render/text/text_measurer.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::render::text {

// The characters a timer text shows ("0"…"9", ":", "—"), each with its advance in ems as a measurer
// shapes it in one style, and the pairs of them whose first character's advance changes when the
// second follows it (kerning), with the change in ems; only pairs with a change.
struct TimerAdvances {
    std::vector<std::pair<std::string, double>> advances;
    std::vector<std::pair<std::string, double>> kerning;
    friend bool operator==(const TimerAdvances&, const TimerAdvances&) = default;
};

// The timer advances `measurer` gives in the style of `request`; worked out once per measurer and style.
[[nodiscard]] std::shared_ptr<const TimerAdvances> timerAdvances(const TextMeasurer& measurer,
                                                                 const TextRequest& request);

// The characters whose advances TimerAdvances holds.
[[nodiscard]] std::span<const std::string_view> timerCharacters();

} // namespace tessary::render::text
