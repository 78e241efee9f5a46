#pragma once

#include "clock/clock_context.h"
#include "platform/foundation/unicode_string.h"
#include "platform/ui/view.h"

#include <string_view>

namespace tessary::clock {

// The whole lock-screen presentation of a clock, in one row: the badge in the clock colour, the title
// over the clock symbol with the clock subtitle, and the readout. The note's name is shown nowhere.
struct ClockLockScreenView {
    static constexpr std::string_view viewName = "ClockLockScreenView";

    ClockContext context;

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

// The text beside the clock symbol: `finishedText` once the clock counts as finished, otherwise
// `detail`, or `title` when `detail` is empty.
[[nodiscard]] const foundation::UnicodeString& clockSubtitle(const ClockContext& context);

} // namespace tessary::clock
