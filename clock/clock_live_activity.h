#pragma once

#include "clock/clock_context.h"
#include "platform/activity/activity_configuration.h"

namespace tessary::clock {

// The widget of a clock activity, second in the bundle: the whole lock-screen view, and the clock cut
// down to each Dynamic Island presentation. Every builder is a pure function of the context.
struct ClockLiveActivity {
    [[nodiscard]] activity::ActivityConfiguration<model::ClockActivityAttributes> body() const;
};

} // namespace tessary::clock
