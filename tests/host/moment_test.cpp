#include "host/moment.h"

#include <gtest/gtest.h>

namespace tessary::host {
namespace {

TEST(Moment, ReadsInstantsSecondsAndOffsetsFromTheStart) {
    const foundation::Date start(787654321);
    const struct {
        const char* text;
        std::optional<double> expected; // reference-date seconds
    } cases[] = {
        {"+5m", 787654621},
        {"+1h30m", 787654321 + 5400},
        {"-10s", 787654311},
        {"+90s", 787654411},
        {"+1h2m3.5s", 787654321 + 3723.5},
        {"787654999.25", 787654999.25},
        {"2001-01-01T00:01:00Z", 60},
        {"2025-12-17T08:52:01Z", 787654321},
        {"+", std::nullopt},
        {"+5", std::nullopt},
        {"+5x", std::nullopt},
        {"+30s5m", std::nullopt}, // units out of order
        {"+5m5m", std::nullopt},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto moment = parseMoment(c.text, start);
        ASSERT_EQ(moment.has_value(), c.expected.has_value());
        if (moment) {
            EXPECT_DOUBLE_EQ(moment->timeIntervalSinceReferenceDate(), *c.expected);
        }
    }
}

} // namespace
} // namespace tessary::host
