#include "platform/ui/timer_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tessary::ui {

namespace {

// The longest duration a timer text shows: 2^53 s, beyond which seconds are no longer whole doubles.
constexpr double maximumSeconds = 9007199254740992.0;

// Dates are seconds since 2001 held in doubles, so a sum such as start + 90 s comes back a few
// hundred nanoseconds off. Rounding a difference of dates to whole seconds forgives an error below this
// tolerance, which grows with the magnitude of the dates involved.
double roundingTolerance(double magnitude) {
    return std::max(1e-6, magnitude * 8 * std::numeric_limits<double>::epsilon());
}

} // namespace

std::int64_t timerSeconds(const TextNode::Timer& timer, foundation::Date now) {
    const double lower = timer.interval.lowerBound.timeIntervalSinceReferenceDate();
    // A range whose upper end lies before its lower end is never formed; read it as empty.
    const double upper = std::max(lower, timer.interval.upperBound.timeIntervalSinceReferenceDate());
    double reference = timer.pauseTime ? timer.pauseTime->timeIntervalSinceReferenceDate()
                                       : now.timeIntervalSinceReferenceDate();
    if (std::isnan(reference))
        reference = lower;
    reference = std::min(std::max(reference, lower), upper);

    const double from = timer.countsDown ? reference : lower;
    const double to = timer.countsDown ? upper : reference;
    const double duration = to - from;
    if (!(duration > 0))
        return 0; // NaN too, from ends at opposite infinities
    if (duration >= maximumSeconds)
        return static_cast<std::int64_t>(maximumSeconds);
    // Both operands are finite here, or the duration would not be.
    const double tolerance = roundingTolerance(std::max(std::abs(from), std::abs(to)));
    const double whole =
        timer.countsDown ? std::ceil(duration - tolerance) : std::floor(duration + tolerance);
    return static_cast<std::int64_t>(std::clamp(whole, 0.0, maximumSeconds));
}

std::string timerDurationText(std::int64_t seconds, bool showsHours) {
    seconds = std::max<std::int64_t>(seconds, 0);
    const auto hours = static_cast<long long>(seconds / 3600);
    const auto minutes = static_cast<long long>(seconds / 60);
    const auto secs = static_cast<long long>(seconds % 60);
    char buffer[48];
    if (showsHours && hours > 0)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", hours, minutes % 60, secs);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", minutes, secs);
    return buffer;
}

std::string timerText(const TextNode::Timer& timer, foundation::Date now) {
    return timerDurationText(timerSeconds(timer, now), timer.showsHours);
}

} // namespace tessary::ui
