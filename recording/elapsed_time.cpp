#include "recording/elapsed_time.h"

#include "components/system_clock.h"
#include "recording/recording_rules.h"

#include <cmath>

namespace tessary::recording {

ui::View ElapsedTime::body() const {
    const foundation::Date start = state.startedAt;
    // A decoded start is always finite. One made in code may not be, and no range is formed from it:
    // such a start gets a range of zero length, which shows zero.
    const foundation::ClosedDateRange range =
        std::isfinite(start.timeIntervalSinceReferenceDate())
            ? foundation::ClosedDateRange{start, start.addingTimeInterval(maximumSeconds)}
            : foundation::ClosedDateRange{};
    return components::SystemClock{
        .range = range, .countsDown = false, .pausedAt = elapsedTimeStopsAt(state)};
}

ui::Fields ElapsedTime::fields() const {
    return {{"state", state.fields()}};
}

} // namespace tessary::recording
