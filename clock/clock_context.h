#pragma once

#include "model/clock_activity_attributes.h"
#include "platform/activity/activity_attributes.h"

namespace tessary::clock {

using ClockState = model::ClockActivityAttributes::ContentState;
using Mode = ClockState::Mode;
using RunState = ClockState::RunState;
// What the host hands to every clock builder.
using ClockContext = activity::ActivityViewContext<model::ClockActivityAttributes>;

} // namespace tessary::clock
