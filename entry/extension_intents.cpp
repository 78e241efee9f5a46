#include "entry/extension_intents.h"

#include "recording/stop_recording_intent.h"

#include <utility>

namespace tessary::entry {
namespace {

template <activity::LiveActivityIntent I> activity::IntentResult perform() {
    return I{}.perform();
}

constexpr std::array<std::pair<std::string_view, activity::IntentResult (*)()>, 1> intents{{
    {recording::StopRecordingIntent::typeName, &perform<recording::StopRecordingIntent>},
}};

constexpr std::array<std::string_view, intents.size()> names = [] {
    std::array<std::string_view, intents.size()> list{};
    for (std::size_t i = 0; i < intents.size(); ++i)
        list[i] = intents[i].first;
    return list;
}();

} // namespace

const std::array<std::string_view, 1>& intentTypeNames() {
    return names;
}

std::optional<activity::IntentResult> performIntent(std::string_view typeName) {
    for (const auto& [name, run] : intents)
        if (name == typeName)
            return run();
    return std::nullopt;
}

} // namespace tessary::entry
