#include "host/input/decision_label.h"

#include "clock/clock_rules.h"
#include "platform/foundation/raw_text_enum.h"
#include "recording/recording_rules.h"

#include <initializer_list>
#include <string_view>

namespace tessary::host::input {
namespace {

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (const auto part : parts) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += " · ";
        line += part;
    }
    return line;
}

std::string_view clockDirection(const clock::ClockState& state) {
    if (!state.endsAt)
        return "counts up from startedAt";
    if (*state.endsAt > state.startedAt)
        return "counts down to endsAt";
    if (*state.endsAt == state.startedAt)
        return "endsAt equal to startedAt: counts up";
    return "endsAt before startedAt: counts up";
}

std::string_view clockPause(const clock::ClockState& state) {
    using clock::RunState;
    if (state.pausedAt)
        return state.runState == RunState::running ? "running with pausedAt: stands still"
                                                   : "stands still at pausedAt";
    if (state.runState == RunState::paused)
        return "paused without pausedAt: keeps moving";
    return "";
}

} // namespace

std::string decisionLabel(const recording::RecordingContext& context) {
    const auto& state = context.state;
    const std::string phase = "phase " + std::string(foundation::rawValue(state.phase));
    return joined(
        {"recording", phase, recording::recordingBadgeGlows(state) ? "badge glows" : "no glow",
         recording::showsStopButton(state) ? "stop button shown" : "no stop button",
         recording::elapsedTimeStopsAt(state) ? "time stands still at clockStoppedAt" : "time keeps counting",
         context.isStale ? "stale: looks the same" : ""});
}

std::string decisionLabel(const clock::ClockContext& context) {
    const auto& state = context.state;
    const std::string_view mode = foundation::rawValue(state.mode);
    const std::string_view runState = foundation::rawValue(state.runState);
    if (clock::isFinished(context)) {
        return joined({"clock", mode, runState,
                       state.runState == clock::RunState::finished ? "finished by run state"
                                                                   : "finished by stale end date",
                       "readout —"});
    }
    return joined({"clock", mode, runState, clockDirection(state), clockPause(state),
                   context.isStale ? "stale without end date: not finished" : "",
                   clock::clockBadgeGlows(context) ? "badge glows" : ""});
}

} // namespace tessary::host::input
