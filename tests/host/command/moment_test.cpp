#include "host/command/moment.h"

#include <cmath>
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
        // Only the years 0001 to 9999, the instants an ISO 8601 date with four digits can write.
        {"0001-01-01T00:00:00Z", -63113904000},
        {"9999-12-31T23:59:59Z", 252423993599},
        {"-63113904000", -63113904000},
        {"252423993599", 252423993599},
        {"252423993600", std::nullopt},
        {"-63113904000.5", std::nullopt},
        {"1e300", std::nullopt},
        {"+1e308h", std::nullopt}, // finite hours, infinite seconds
        {"-1e308h", std::nullopt},
        {"+80000000h", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto moment = command::parseMoment(c.text, start);
        ASSERT_EQ(moment.has_value(), c.expected.has_value());
        if (moment) {
            EXPECT_DOUBLE_EQ(moment->timeIntervalSinceReferenceDate(), *c.expected);
        }
    }
}

TEST(Moment, CountsFromTheMomentsOfTheLifeByName) {
    const command::LifeMoments life{.start = foundation::Date(1000),
                                    .end = foundation::Date(5000),
                                    .dismissal = foundation::Date(9000),
                                    .stale = foundation::Date(3000)};
    const command::LifeMoments file{.start = foundation::Date(1000)}; // no end, never stale
    const struct {
        const char* text;
        const command::LifeMoments* life;
        std::optional<double> expected; // reference-date seconds
        const char* problem = "";
    } cases[] = {
        {"end", &life, 5000},
        {"end+5h", &life, 5000 + 5 * 3600},
        {"end-1m30s", &life, 4910},
        {"dismissal-1m", &life, 8940},
        {"dismissal", &life, 9000},
        {"stale+1m", &life, 3060},
        {"start+2m", &life, 1120},
        {"+2m", &life, 1120},
        {"end+", &life, std::nullopt, "not an ISO 8601 instant"},
        {"end5m", &life, std::nullopt, "not an ISO 8601 instant"},
        {"ending+5m", &life, std::nullopt, "not an ISO 8601 instant"},
        {"end+1e308h", &life, std::nullopt, "outside the years 0001 to 9999"},
        {"end+5h", &file, std::nullopt, "the activity has no end to count from"},
        {"dismissal-1m", &file, std::nullopt, "the activity has no dismissal to count from"},
        {"stale+1m", &file, std::nullopt, "never turns stale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto moment = command::parseMoment(c.text, *c.life);
        ASSERT_EQ(moment.has_value(), c.expected.has_value());
        if (moment) {
            EXPECT_DOUBLE_EQ(moment->timeIntervalSinceReferenceDate(), *c.expected);
        }
        const std::string problem = command::momentProblem(c.text, *c.life);
        EXPECT_EQ(problem.empty(), moment.has_value()) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(Moment, SaysWhyATextNamesNoMoment) {
    const foundation::Date start(0);
    EXPECT_EQ(command::momentProblem("+5m", start), "");
    EXPECT_NE(command::momentProblem("tomorrow", start).find("not an ISO 8601 instant"), std::string::npos);
    EXPECT_EQ(command::momentProblem("+1e308h", start), "outside the years 0001 to 9999");
    EXPECT_EQ(command::momentProblem("99999999999999", start), "outside the years 0001 to 9999");
}

// An offset as `render` says it, which --at reads back to the same whole second.
TEST(Moment, WritesOffsetsThatReadBack) {
    const foundation::Date start(787654321);
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "+0s"},
        {0.4, "+0s"},
        {-0.4, "+0s"},
        {59.6, "+1m"},
        {-10, "-10s"},
        {5400, "+1h30m"},
        {3723.5, "+1h2m4s"},
        {31622405, "+8784h5s"},
        {-3600, "-1h"},
        {-3661, "-1h1m1s"},
        {252423993599, "+70117775h59m59s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(command::offsetText(c.seconds), c.text);
        const auto read = command::parseMoment(command::offsetText(c.seconds), start);
        ASSERT_TRUE(read.has_value() || std::abs(c.seconds) > 1e10);
        if (read) {
            EXPECT_EQ(read->timeIntervalSinceReferenceDate() - start.timeIntervalSinceReferenceDate(),
                      std::round(c.seconds));
        }
    }
}

} // namespace
} // namespace tessary::host
