#include "platform/foundation/date.h"
#include "platform/foundation/hasher.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tessary::foundation {
namespace {

struct IsoCase {
    const char* text;
    std::optional<double> secondsSinceReferenceDate;
};

class DateFromISO8601 : public testing::TestWithParam<IsoCase> {};

TEST_P(DateFromISO8601, ParsesOrRefuses) {
    const auto& c = GetParam();
    const auto date = Date::fromISO8601(c.text);
    ASSERT_EQ(date.has_value(), c.secondsSinceReferenceDate.has_value());
    if (date) {
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), *c.secondsSinceReferenceDate);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateFromISO8601,
    testing::Values(
        IsoCase{"2001-01-01T00:00:00Z", 0.0}, IsoCase{"2025-12-17T08:52:01Z", 787654321.0},
        IsoCase{"2025-12-17T08:52:01.5Z", 787654321.5}, IsoCase{"2025-12-17T10:52:01+02:00", 787654321.0},
        IsoCase{"2025-12-17T03:22:01-0530", 787654321.0}, IsoCase{"1970-01-01T00:00:00Z", -978307200.0},
        IsoCase{"2024-02-29T00:00:00Z", 730857600.0}, IsoCase{"2025-02-29T00:00:00Z", std::nullopt},
        IsoCase{"2025-13-01T00:00:00Z", std::nullopt}, IsoCase{"2025-12-17T24:00:00Z", std::nullopt},
        IsoCase{"2025-12-17T08:52:01", std::nullopt}, IsoCase{"2025-12-17T08:52:01.Z", std::nullopt},
        IsoCase{"2025-12-17T08:52:01Z ", std::nullopt}, IsoCase{"2025-12-17", std::nullopt},
        IsoCase{"", std::nullopt}));

TEST(Date, WritesISO8601InUtcWithMillisecondsOnlyForAFraction) {
    EXPECT_EQ(Date(787654321).iso8601(), "2025-12-17T08:52:01Z");
    EXPECT_EQ(Date(787654321.25).iso8601(), "2025-12-17T08:52:01.250Z");
    EXPECT_EQ(Date::fromUnixTime(-1).iso8601(), "1969-12-31T23:59:59Z");
    EXPECT_EQ(Date(-0.5).iso8601(), "2000-12-31T23:59:59.500Z");
}

TEST(Date, UnixTimeIsOffsetByTheReferenceDate) {
    EXPECT_EQ(Date::fromUnixTime(978307200).timeIntervalSinceReferenceDate(), 0.0);
    EXPECT_EQ(Date(787654321).unixTime(), 1765961521.0);
}

TEST(Date, ComparesAsInstantsAndNegativeZeroHashesAsZero) {
    EXPECT_EQ(Date(0.0), Date(-0.0));
    EXPECT_EQ(hashValue(Date(0.0)), hashValue(Date(-0.0)));
    EXPECT_NE(hashValue(Date(1.0)), hashValue(Date(2.0)));
    EXPECT_LT(Date(1.0), Date(1.5));
    EXPECT_FALSE(Date(2.0) < Date(2.0));
}

} // namespace
} // namespace tessary::foundation
