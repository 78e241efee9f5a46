#include "platform/foundation/json_document.h"
#include "platform/ui/timer_text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary::ui {
namespace {

using foundation::ClosedDateRange;
using foundation::Date;

// The table of cases lives in a file of its own, which the gallery page's test reads too: the page
// must show the same texts as the host.
constexpr const char* casesFile = TESSARY_SOURCE_DIR "/tests/platform/ui/timer_text_cases.json";

const foundation::JsonDocument& cases() {
    static const foundation::JsonDocument document = [] {
        std::ifstream file(casesFile, std::ios::binary);
        if (!file)
            throw std::runtime_error(std::string("cannot read ") + casesFile);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return foundation::JsonDocument::parse(bytes.str());
    }();
    return document;
}

// A moment of the table: a number, or "Infinity", "-Infinity" or "NaN".
double momentOf(simdjson::dom::element value) {
    if (value.is_string()) {
        const std::string_view name = value.get_string().value();
        return name == "NaN"        ? std::numeric_limits<double>::quiet_NaN()
               : name == "Infinity" ? std::numeric_limits<double>::infinity()
                                    : -std::numeric_limits<double>::infinity();
    }
    return value.is_double() ? value.get_double().value() : static_cast<double>(value.get_int64().value());
}

struct TimerCase {
    std::string name;
    TextNode::Timer timer;
    double now;
    std::string expected;
};

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<TimerCase>& param) {
    return param.param.name;
}

std::vector<TimerCase> timerCases() {
    std::vector<TimerCase> out;
    for (const auto row : cases().root()["timers"].get_array()) {
        std::optional<Date> pause;
        if (!row["pause"].is_null())
            pause = Date(momentOf(row["pause"]));
        out.push_back({
            .name = std::string(row["group"].get_string().value()) + "_"
                    + std::string(row["name"].get_string().value()),
            .timer = {ClosedDateRange{Date(momentOf(row["lower"])), Date(momentOf(row["upper"]))}, pause,
                      row["countsDown"].get_bool().value(), row["showsHours"].get_bool().value()},
            .now = momentOf(row["now"]),
            .expected = std::string(row["text"].get_string().value()),
        });
    }
    return out;
}

class TimerTextAt : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerTextAt, ShowsTheDurationAtTheConfinedReferenceMoment) {
    const TimerCase& c = GetParam();
    EXPECT_EQ(timerText(c.timer, Date(c.now)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerTextAt, testing::ValuesIn(timerCases()), caseName);

TEST(TimerDurationText, SwitchesToHoursAtOneHour) {
    for (const auto row : cases().root()["durations"].get_array()) {
        const std::int64_t seconds = row["seconds"].get_int64().value();
        EXPECT_EQ(timerDurationText(seconds, row["showsHours"].get_bool().value()),
                  std::string_view(row["text"].get_string().value()))
            << seconds << " s";
    }
}

} // namespace
} // namespace tessary::ui
