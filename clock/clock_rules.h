#pragma once

#include "clock/clock_context.h"
#include "platform/ui/color.h"

#include <string_view>

namespace tessary::clock {

// The state rules that every clock presentation shares, each a pure function of the context.

// Whether the clock counts as finished: a `finished` run state always; otherwise, only a clock with an
// end date whose content the host marks stale. The one place that reads the stale flag.
[[nodiscard]] bool isFinished(const ClockContext& context);

// Green once finished, orange while paused, otherwise the colour of the mode.
[[nodiscard]] ui::Color clockColor(const ClockContext& context);

// The symbol name for Image(systemName:): a check mark once finished, the pause symbol while paused,
// otherwise the symbol of the mode.
[[nodiscard]] std::string_view clockSymbol(const ClockContext& context);

// Whether the badge of the lock screen and of the expanded Dynamic Island glows: only while the clock
// runs and is not finished.
[[nodiscard]] bool clockBadgeGlows(const ClockContext& context);

} // namespace tessary::clock
