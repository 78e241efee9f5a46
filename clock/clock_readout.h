#pragma once

#include "clock/clock_context.h"
#include "platform/ui/view.h"

#include <string_view>

namespace tessary::clock {

// The live time of a clock: an em dash once the clock counts as finished, otherwise a system clock that
// counts down to `endsAt` when that lies after `startedAt`, or up from `startedAt` for 12 hours. It
// stands still exactly when `pausedAt` is present. The places that show it set its font, colour and
// frame.
struct ClockReadout {
    static constexpr std::string_view viewName = "ClockReadout";

    // How long a clock without a later end date counts up: 12 hours.
    static constexpr double countUpSeconds = 43200;

    ClockContext context;

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::clock
