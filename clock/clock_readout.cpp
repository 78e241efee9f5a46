#include "clock/clock_readout.h"

#include "clock/clock_rules.h"
#include "components/system_clock.h"
#include "platform/ui/text.h"

namespace tessary::clock {

using components::SystemClock;

ui::View ClockReadout::body() const {
    const ClockState& state = context.state;
    const bool finished = isFinished(context);
    const bool countsDown = state.endsAt && *state.endsAt > state.startedAt;
    // (finished text or counting-down clock) or counting-up clock; whichever branch is taken is the view.
    if (finished || countsDown) {
        if (finished)
            return ui::Text::localized("—");
        return SystemClock{
            .range = {state.startedAt, *state.endsAt}, .countsDown = true, .pausedAt = state.pausedAt};
    }
    return SystemClock{.range = {state.startedAt, state.startedAt.addingTimeInterval(countUpSeconds)},
                       .countsDown = false,
                       .pausedAt = state.pausedAt};
}

ui::Fields ClockReadout::fields() const {
    return {{"context", context.fields()}};
}

} // namespace tessary::clock
