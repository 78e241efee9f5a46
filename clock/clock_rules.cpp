#include "clock/clock_rules.h"

namespace tessary::clock {

bool isFinished(const ClockContext& context) {
    if (context.state.runState == RunState::finished)
        return true;
    if (!context.state.endsAt)
        return false;
    return context.isStale;
}

ui::Color clockColor(const ClockContext& context) {
    if (isFinished(context))
        return ui::Color::green;
    if (context.state.runState == RunState::paused)
        return ui::Color::orange;
    switch (context.state.mode) {
    case Mode::timer:
        return ui::Color::sRGB(0.25, 0.62, 1.0, 1.0);
    case Mode::stopwatch:
        return ui::Color::sRGB(0.35, 0.8, 0.55, 1.0);
    case Mode::pomodoro:
        return ui::Color::sRGB(1.0, 0.45, 0.3, 1.0);
    }
    return ui::Color::sRGB(0.25, 0.62, 1.0, 1.0); // not reached: the switch covers every mode
}

std::string_view clockSymbol(const ClockContext& context) {
    if (isFinished(context))
        return "checkmark.circle.fill";
    if (context.state.runState == RunState::paused)
        return "pause.fill";
    switch (context.state.mode) {
    case Mode::timer:
        return "timer";
    case Mode::stopwatch:
        return "stopwatch";
    case Mode::pomodoro:
        return "brain.head.profile";
    }
    return "timer"; // not reached
}

bool clockBadgeGlows(const ClockContext& context) {
    return context.state.runState == RunState::running && !isFinished(context);
}

} // namespace tessary::clock
