#include "platform/ui/timer_text.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace tessary::ui {
namespace {

using foundation::ClosedDateRange;
using foundation::Date;

constexpr double start = 787654321; // 2025-12-17T08:52:01Z
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct TimerCase {
    const char* name;
    double lower, upper;
    std::optional<double> pause;
    bool countsDown;
    double now;
    const char* expected;
    bool showsHours = true;
};

TextNode::Timer timerOf(const TimerCase& c) {
    std::optional<Date> pause;
    if (c.pause)
        pause = Date(*c.pause);
    return {ClosedDateRange{Date(c.lower), Date(c.upper)}, pause, c.countsDown, c.showsHours};
}

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<TimerCase>& param) {
    return param.param.name;
}

class TimerTextAt : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerTextAt, ShowsTheDurationAtTheConfinedReferenceMoment) {
    const TimerCase& c = GetParam();
    EXPECT_EQ(timerText(timerOf(c), Date(c.now)), c.expected);
}

constexpr double tenMinutes = 600, twelveHours = 43200;

INSTANTIATE_TEST_SUITE_P(
    CountingUp, TimerTextAt,
    testing::Values(
        TimerCase{"BeforeTheStart", start, start + tenMinutes, {}, false, start - 60, "0:00"},
        TimerCase{"AtTheStart", start, start + tenMinutes, {}, false, start, "0:00"},
        TimerCase{"FiveMinutesIn", start, start + tenMinutes, {}, false, start + 300, "5:00"},
        TimerCase{"RoundsDown", start, start + tenMinutes, {}, false, start + 90.9, "1:30"},
        TimerCase{"PastTheEnd", start, start + tenMinutes, {}, false, start + 7200, "10:00"},
        TimerCase{"PausedBeforeTheLowerEnd", start, start + tenMinutes, start - 30, false, start + 300,
                  "0:00"},
        TimerCase{"PausedStandsStill", start, start + tenMinutes, start + 90, false, start + 500, "1:30"},
        TimerCase{"PausedPastTheEnd", start, start + tenMinutes, start + 900, false, start, "10:00"},
        TimerCase{"ZeroLengthRange", start, start, {}, false, start + 300, "0:00"},
        TimerCase{"WithHours", start, start + twelveHours, {}, false, start + 3900, "1:05:00"},
        TimerCase{"WithoutHours", start, start + twelveHours, {}, false, start + 3900, "65:00", false},
        TimerCase{"LastSecondBeforeAnHour", start, start + twelveHours, {}, false, start + 3599.99, "59:59"},
        TimerCase{"TwelveHourCap", start, start + twelveHours, {}, false, start + 50000, "12:00:00"},
        // In 2035 the dates' doubles step by 2^-22 s, and 1073741890.001 - 1073741800.001
        // comes out just under 90.
        TimerCase{"DateRoundingIsForgiven", 1073741800.001, 1073741800.001 + twelveHours, 1073741890.001,
                  false, 0, "1:30"}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    CountingDown, TimerTextAt,
    testing::Values(
        TimerCase{"BeforeTheStart", start, start + tenMinutes, {}, true, start - 60, "10:00"},
        TimerCase{"TenMinutesAhead", start - 60, start + tenMinutes, {}, true, start, "10:00"},
        TimerCase{"RoundsUp", start, start + tenMinutes, {}, true, start + 90.9, "8:30"},
        TimerCase{"AFifthOfASecondLeft", start, start + tenMinutes, {}, true, start + 599.8, "0:01"},
        TimerCase{"ExactlyAtTheEnd", start, start + tenMinutes, {}, true, start + tenMinutes, "0:00"},
        TimerCase{"PastTheEnd", start, start + tenMinutes, {}, true, start + 7200, "0:00"},
        TimerCase{"PausedThreeMinutesBeforeTheEnd", start, start + tenMinutes, start + 420, true,
                  start + 9999, "3:00"},
        TimerCase{"PausedBeforeTheLowerEnd", start, start + tenMinutes, start - 30, true, start, "10:00"},
        TimerCase{"ZeroLengthRange", start, start, {}, true, start - 300, "0:00"},
        TimerCase{"WithHours", start, start + twelveHours, {}, true, start + twelveHours - 3900, "1:05:00"},
        TimerCase{"DateRoundingIsForgiven", 1073741800.002 - twelveHours, 1073741890.002, 1073741800.002,
                  true, 0, "1:30"}),
    caseName);

// Records never carry such dates, but a timer text must still show something sensible.
INSTANTIATE_TEST_SUITE_P(
    AbsurdDates, TimerTextAt,
    testing::Values(TimerCase{"UpperEndBeforeLowerEnd", start, start - 60, {}, false, start + 30, "0:00"},
                    TimerCase{"UpperEndBeforeLowerEndDown", start, start - 60, {}, true, start - 90, "0:00"},
                    TimerCase{"NaNPause", start, start + tenMinutes, nan, false, start + 300, "0:00"},
                    TimerCase{"NaNLowerEnd", nan, start, {}, false, start, "0:00"},
                    TimerCase{"BothEndsInfinite", -inf, inf, {}, true, start, "2501999792983:36:32"},
                    TimerCase{"InfiniteUpperEnd", start, inf, {}, true, start, "2501999792983:36:32"},
                    TimerCase{"InfiniteNow", start, inf, {}, false, inf, "2501999792983:36:32"},
                    TimerCase{"HugeRange", -1e300, 1e300, {}, false, 1e300, "2501999792983:36:32"}),
    caseName);

TEST(TimerDurationText, SwitchesToHoursAtOneHour) {
    const struct {
        std::int64_t seconds;
        bool showsHours;
        const char* expected;
    } cases[] = {
        {0, true, "0:00"},         {59, true, "0:59"},          {61, true, "1:01"},
        {3599, true, "59:59"},     {3600, true, "1:00:00"},     {3600, false, "60:00"},
        {43200, true, "12:00:00"}, {360000, true, "100:00:00"}, {-5, true, "0:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timerDurationText(c.seconds, c.showsHours), c.expected) << c.seconds << " s";
}

} // namespace
} // namespace tessary::ui
