#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/view.h"

#include <optional>
#include <string_view>

namespace tessary::components {

// The one live time readout: a timer text that the platform keeps current by itself, counting up from
// the lower end of `range` or down to its upper end, or standing still at `pausedAt`. Everything
// visual but the text alignment is set by the view that places it. Whoever makes it keeps the lower
// end of `range` at or before its upper end; it is neither checked nor repaired here.
struct SystemClock {
    static constexpr std::string_view viewName = "SystemClock";

    foundation::ClosedDateRange range;        // controls the interval within which the timer counts
    bool countsDown;                          // controls whether it shows the time left or the time passed
    std::optional<foundation::Date> pausedAt; // controls the moment it stands still at, if any

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::components
