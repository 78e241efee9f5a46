#include "recording/elapsed_time.h"

#include "components/system_clock.h"
#include "platform/json_writer.h"

#include <cmath>

namespace tessary::recording {

ui::View ElapsedTime::body() const {
    const platform::Date start = state.startedAt;
    // A decoded start is always finite. One made in code may not be, and no range is formed from it:
    // such a start gets a range of zero length, which shows zero.
    const platform::ClosedDateRange range =
        std::isfinite(start.timeIntervalSinceReferenceDate())
            ? platform::ClosedDateRange{start, start.addingTimeInterval(maximumSeconds)}
            : platform::ClosedDateRange{};
    return components::SystemClock{.range = range, .countsDown = false, .pausedAt = state.clockStoppedAt};
}

void ElapsedTime::writeFields(platform::JsonWriter& writer) const {
    writer.key("state");
    state.encode(writer);
}

} // namespace tessary::recording
