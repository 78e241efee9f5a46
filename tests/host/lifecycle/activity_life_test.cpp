#include "host/lifecycle/activity_life.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace tessary::lifecycle {
namespace {

using foundation::Date;
using State = ActivityState;

constexpr double hour = 3600;
// Moments are given as seconds after the start push's timestamp.
const Date start = Date::fromUnixTime(1766000000);
Date t(double seconds) {
    return start.addingTimeInterval(seconds);
}

PushEvent startAt(double seconds, std::optional<double> stale = std::nullopt) {
    return {.kind = EventKind::start,
            .timestamp = t(seconds),
            .staleDate = stale ? std::optional(t(*stale)) : std::nullopt};
}
PushEvent updateAt(double seconds, std::optional<double> stale = std::nullopt) {
    return {.kind = EventKind::update,
            .timestamp = t(seconds),
            .staleDate = stale ? std::optional(t(*stale)) : std::nullopt};
}
PushEvent endAt(double seconds, bool carriesContent, std::optional<double> stale = std::nullopt,
                std::optional<double> dismissal = std::nullopt) {
    return {.kind = EventKind::end,
            .timestamp = t(seconds),
            .carriesContent = carriesContent,
            .staleDate = stale ? std::optional(t(*stale)) : std::nullopt,
            .dismissalDate = dismissal ? std::optional(t(*dismissal)) : std::nullopt};
}

struct Expected {
    double at; // seconds after the start
    State state;
    bool isStale;
    std::optional<std::size_t> content;
};

void expectShown(const ActivityLife& life, const std::vector<Expected>& table) {
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "at +" << row.at << "s");
        const Shown shown = life.at(t(row.at));
        EXPECT_EQ(stateName(shown.state), stateName(row.state));
        EXPECT_EQ(shown.isStale, row.isStale);
        EXPECT_EQ(shown.content, row.content);
    }
}

TEST(ActivityLife, PendingBeforeTheStartThenTheContentOfTheLastAppliedEvent) {
    const std::vector events{startAt(0), updateAt(60), updateAt(120)};
    const ActivityLife life(events);
    expectShown(life, {
                          {-0.001, State::pending, false, std::nullopt},
                          {0, State::active, false, 0},
                          {59.999, State::active, false, 0},
                          {60, State::active, false, 1},
                          {120, State::active, false, 2},
                          {8 * hour - 0.001, State::active, false, 2},
                      });
}

TEST(ActivityLife, IgnoresOutOfOrderPushesSecondStartsAndEverythingAfterTheEnd) {
    const std::vector events{
        startAt(0),        updateAt(100),
        updateAt(50),      // older than the last applied
        updateAt(100),     // not later than the last applied
        startAt(200),      // another activity's start
        updateAt(300),     // applies
        endAt(400, true),  // applies
        updateAt(500),     // after the end
        updateAt(350),     // after the end, although earlier than it
        endAt(600, false), // after the end
    };
    const ActivityLife life(events);
    const std::vector<std::optional<IgnoredBecause>> expected{
        std::nullopt,
        std::nullopt,
        IgnoredBecause::outOfOrder,
        IgnoredBecause::outOfOrder,
        IgnoredBecause::alreadyStarted,
        std::nullopt,
        std::nullopt,
        IgnoredBecause::afterEnd,
        IgnoredBecause::afterEnd,
        IgnoredBecause::afterEnd,
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(life.ignored(i), expected[i]);
    }
    EXPECT_EQ(life.endEvent(), 6u);
    EXPECT_EQ(life.endedAt(), t(400));
    expectShown(life, {
                          {99, State::active, false, 0},
                          {100, State::active, false, 1},
                          {299, State::active, false, 1},
                          {300, State::active, false, 5},
                          {399.999, State::active, false, 5},
                          {400, State::ended, false, 6},
                          {500, State::ended, false, 6},
                      });
}

TEST(ActivityLife, EndWithoutContentKeepsTheContentAndItsStaleDate) {
    const struct {
        const char* name;
        PushEvent end;
        std::vector<Expected> table;
    } cases[] = {
        {"end with content, no stale date: stale date cleared",
         endAt(100, true),
         {{100, State::ended, false, 2}, {150, State::ended, false, 2}}},
        {"end without content: content and stale date kept",
         endAt(100, false),
         {{100, State::ended, false, 1}, {149.999, State::ended, false, 1}, {150, State::ended, true, 1}}},
        {"end without content with a stale date of its own",
         endAt(100, false, 200),
         {{150, State::ended, false, 1}, {200, State::ended, true, 1}}},
        {"end with content and a stale date at its timestamp",
         endAt(100, true, 100),
         {{99.999, State::active, false, 1}, {100, State::ended, true, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector events{startAt(0), updateAt(50, 150), c.end};
        expectShown(ActivityLife(events), c.table);
    }
}

TEST(ActivityLife, EachUpdateCarriesItsOwnStaleDate) {
    const std::vector events{
        startAt(0, 100),    // stale at +100
        updateAt(200),      // no stale date: fresh again
        updateAt(300, 250), // already past its stale date when it applies
        updateAt(400, 500),
    };
    const ActivityLife life(events);
    expectShown(life, {
                          {99.999, State::active, false, 0},
                          {100, State::stale, true, 0},
                          {199.999, State::stale, true, 0},
                          {200, State::active, false, 1},
                          {299.999, State::active, false, 1},
                          {300, State::stale, true, 2},
                          {400, State::active, false, 3},
                          {499.999, State::active, false, 3},
                          {500, State::stale, true, 3},
                          {8 * hour - 0.001, State::stale, true, 3},
                          {8 * hour, State::ended, true, 3},
                      });
}

TEST(ActivityLife, ThePlatformEndsTheActivityEightHoursAfterItsStart) {
    const std::vector events{
        startAt(0),
        updateAt(8 * hour - 1), // still applies
        updateAt(8 * hour),     // the activity has ended by then
        endAt(9 * hour, true, std::nullopt, 9 * hour + 60),
    };
    const ActivityLife life(events);
    EXPECT_EQ(life.ignored(1), std::nullopt);
    EXPECT_EQ(life.ignored(2), IgnoredBecause::afterTimeLimit);
    EXPECT_EQ(life.ignored(3), IgnoredBecause::afterTimeLimit);
    EXPECT_EQ(life.endEvent(), std::nullopt);
    EXPECT_EQ(life.endedAt(), t(8 * hour));
    EXPECT_EQ(life.dismissedAt(), t(12 * hour)); // the late end's dismissal date counts for nothing
    expectShown(life, {
                          {8 * hour - 0.001, State::active, false, 1},
                          {8 * hour, State::ended, false, 1},
                          {12 * hour - 0.001, State::ended, false, 1},
                          {12 * hour, State::dismissed, false, std::nullopt},
                      });
}

TEST(ActivityLife, OncePushShowsTheEightHoursHavePassedLaterPushesAreIgnoredWhateverTheirTimestamps) {
    const std::vector events{
        startAt(0),
        updateAt(10 * hour),                       // shows the 8 hours have passed
        endAt(hour, true, std::nullopt, 2 * hour), // stamped earlier, arrives later
        updateAt(2 * hour),
    };
    const ActivityLife life(events);
    PushOrder order(events.front());
    for (std::size_t i = 1; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(life.ignored(i), IgnoredBecause::afterTimeLimit);
        EXPECT_EQ(order.receive(events[i]), IgnoredBecause::afterTimeLimit);
    }
    EXPECT_EQ(life.endEvent(), std::nullopt);
    EXPECT_EQ(life.endedAt(), t(8 * hour));
    expectShown(life, {
                          {2 * hour, State::active, false, 0},
                          {8 * hour, State::ended, false, 0},
                      });
}

TEST(ActivityLife, DismissalFollowsTheEndsDismissalDateWithinFourHours) {
    const double end = 1000;
    const struct {
        const char* name;
        std::optional<double> dismissal;
        double dismissedAt;
    } cases[] = {
        {"no dismissal date: four hours after the end", std::nullopt, end + 4 * hour},
        {"a dismissal date before the end: at the end", end - 500, end},
        {"a dismissal date at the end: at the end", end, end},
        {"a dismissal date within four hours: at that date", end + 600, end + 600},
        {"a dismissal date exactly four hours after the end", end + 4 * hour, end + 4 * hour},
        {"a dismissal date later than four hours: four hours after the end", end + 5 * hour, end + 4 * hour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector events{startAt(0), endAt(end, true, std::nullopt, c.dismissal)};
        const ActivityLife life(events);
        EXPECT_EQ(life.dismissedAt(), t(c.dismissedAt));
        if (c.dismissedAt > end)
            expectShown(life,
                        {{end, State::ended, false, 1}, {c.dismissedAt - 0.001, State::ended, false, 1}});
        expectShown(life, {{end - 0.001, State::active, false, 0},
                           {c.dismissedAt, State::dismissed, false, std::nullopt},
                           {c.dismissedAt + 1e6, State::dismissed, false, std::nullopt}});
    }
}

TEST(ActivityLife, DismissalDatesOfUpdatesCountForNothing) {
    const std::vector events{startAt(0),
                             {.kind = EventKind::update, .timestamp = t(10), .dismissalDate = t(20)},
                             endAt(100, false)};
    EXPECT_EQ(ActivityLife(events).dismissedAt(), t(100 + 4 * hour));
}

TEST(ActivityLife, SegmentsChangeExactlyWhereWhatIsShownChanges) {
    // A pomodoro: started stale at its end, paused, resumed with a new end, stale, ended.
    const std::vector events{
        startAt(0, 1500),
        updateAt(600),       // paused: no stale date
        updateAt(900, 1800), // resumed
        updateAt(700),       // out of order: no segment of its own
        endAt(2000, false, std::nullopt, 2000 + hour),
    };
    const ActivityLife life(events);
    const std::vector<Segment> expected{
        {t(0), t(600), {State::active, false, 0}},
        {t(600), t(900), {State::active, false, 1}},
        {t(900), t(1800), {State::active, false, 2}},
        {t(1800), t(2000), {State::stale, true, 2}},
        {t(2000), t(2000 + hour), {State::ended, true, 2}},
        {t(2000 + hour), std::nullopt, {State::dismissed, false, std::nullopt}},
    };
    EXPECT_EQ(life.segments(), expected);
    // The segments agree with the moments inside them.
    for (const auto& segment : life.segments())
        EXPECT_EQ(life.at(segment.from), segment.shown);
}

TEST(ActivityLife, NeedsAStartFirst) {
    EXPECT_THROW(ActivityLife(std::vector<PushEvent>{}), std::invalid_argument);
    EXPECT_THROW(ActivityLife(std::vector{updateAt(0), startAt(1)}), std::invalid_argument);
}

} // namespace
} // namespace tessary::lifecycle
