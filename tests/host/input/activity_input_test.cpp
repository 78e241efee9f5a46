#include "entry/tessary_live_activity_bundle.h"
#include "host/command/input_file.h"
#include "host/command/moment.h"
#include "host/input/activity_input.h"
#include "host/input/activity_views.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessary::host {
namespace {

using lifecycle::ActivityState;

const activity::TupleWidget& bundle() {
    static const auto widgets = entry::TessaryLiveActivityBundle().body();
    return widgets;
}

input::ActivityInput example(const std::string& name) {
    return input::ActivityInput::read(
        command::readInputFile(std::string(TESSARY_SOURCE_DIR) + "/examples/" + name));
}

std::string lockScreenJson(const input::ShownActivity& shown, foundation::Date at) {
    std::string json;
    foundation::JsonWriter writer(json);
    input::writeViewsJson(writer, *shown.views, {activity::Presentation::lockScreen}, at);
    return json;
}

struct Moment {
    const char* at; // as --at takes it: an offset from the timeline's start
    ActivityState state;
    bool isStale;
    std::optional<std::size_t> line;
    const char* lockScreenHas = nullptr; // a text the lock screen shows then
};

void expectMoments(const std::string& name, const std::vector<Moment>& moments) {
    SCOPED_TRACE(name);
    const input::ActivityInput input = example(name);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        const auto at = command::parseMoment(m.at, input.start());
        ASSERT_TRUE(at);
        const input::ShownActivity shown = input.at(*at, false, bundle());
        EXPECT_EQ(lifecycle::stateName(shown.state), lifecycle::stateName(m.state));
        EXPECT_EQ(shown.isStale, m.isStale);
        EXPECT_EQ(shown.line, m.line);
        const bool lockScreen = m.state == ActivityState::active || m.state == ActivityState::stale
                                || m.state == ActivityState::ended;
        EXPECT_EQ(shown.showsLockScreen(), lockScreen);
        EXPECT_EQ(shown.showsIsland(), lockScreen && m.state != ActivityState::ended);
        if (m.lockScreenHas) {
            ASSERT_TRUE(shown.views);
            EXPECT_NE(lockScreenJson(shown, *at).find(m.lockScreenHas), std::string::npos);
        }
    }
}

TEST(TimelineExamples, APomodoroTurnsFinishedAtItsStaleDateAndLeavesAtItsDismissal) {
    expectMoments("timelines/pomodoro-stale-at-its-end.jsonl",
                  {
                      {"-1s", ActivityState::pending, false, std::nullopt},
                      {"+0s", ActivityState::active, false, 1, R"("text":"25:00")"},
                      {"+10m", ActivityState::active, false, 2, R"("text":"15:00")"}, // paused
                      {"+14m59s", ActivityState::active, false, 2, R"("text":"15:00")"},
                      {"+15m", ActivityState::active, false, 3, R"("text":"15:00")"}, // resumed
                      {"+29m59s", ActivityState::active, false, 3, R"("text":"0:01")"},
                      {"+30m", ActivityState::stale, true, 3, "Time for a break"},
                      {"+31m59s", ActivityState::stale, true, 3, "\u2014"},
                      {"+32m", ActivityState::ended, false, 4, "Time for a break"},
                      {"+46m59s", ActivityState::ended, false, 4},
                      {"+47m", ActivityState::dismissed, false, std::nullopt},
                  });
}

TEST(TimelineExamples, ARecordingEndedWithoutContentKeepsItsLastOneForFourHours) {
    expectMoments("timelines/recording-interrupted-and-saved.jsonl",
                  {
                      {"+7m", ActivityState::active, false, 2, "Interrupted by a call"},
                      {"+10m", ActivityState::active, false, 3, R"("phase":"recording")"},
                      {"+25m", ActivityState::active, false, 4, "Saved to note"},
                      {"+26m", ActivityState::ended, false, 4, "Saved to note"},
                      {"+4h25m59s", ActivityState::ended, false, 4},
                      {"+4h26m", ActivityState::dismissed, false, std::nullopt},
                  });
}

TEST(TimelineExamples, AStopwatchEndsEightHoursAfterItsStartAndIgnoresWhatComesLater) {
    expectMoments("timelines/stopwatch-ended-by-the-time-limit.jsonl",
                  {
                      {"+2h", ActivityState::active, false, 2, "Lap 2 of 3"},
                      {"+7h59m59s", ActivityState::active, false, 2},
                      {"+8h", ActivityState::ended, false, 2},
                      {"+8h20m", ActivityState::ended, false, 2, "Lap 2 of 3"},
                      {"+11h59m59s", ActivityState::ended, false, 2},
                      {"+12h", ActivityState::dismissed, false, std::nullopt},
                  });
}

TEST(TimelineExamples, AnOutOfOrderPushIsNeverShown) {
    expectMoments("timelines/timer-with-an-out-of-order-push.jsonl",
                  {
                      {"+2m", ActivityState::active, false, 1},
                      {"+5m", ActivityState::active, false, 2, "Paused at the door"},
                      {"+6m", ActivityState::active, false, 2, "Paused at the door"},
                      {"+7m", ActivityState::active, false, 4},
                      {"+11m59s", ActivityState::active, false, 4},
                      {"+12m", ActivityState::stale, true, 4, "Tea is ready"},
                      {"+12m59s", ActivityState::stale, true, 4},
                      {"+13m", ActivityState::dismissed, false, std::nullopt}, // dismissed as it ends
                  });
}

TEST(ActivityInput, AnActivityFileIsStaleByItsFlagOrElseByItsStaleDate) {
    const std::string head =
        R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"N"},"contentState":{"mode":"timer","runState":"running","startedAt":787654321,"endsAt":787654921,"title":"T","detail":"","finishedText":"Done"})";
    const struct {
        std::string members;
        double at; // seconds after the start
        bool forced;
        bool isStale;
    } cases[] = {
        {"", 1e6, false, false},
        {R"(,"staleDate":787654921)", 599, false, false},
        {R"(,"staleDate":787654921)", 600, false, true},
        {R"(,"staleDate":787654921,"isStale":false)", 700, false, false},
        {R"(,"isStale":true)", 0, false, true},
        {R"(,"staleDate":787654921)", 0, true, true},
        {R"(,"relevanceScore":12.5)", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members + " at +" + std::to_string(c.at));
        const auto input = input::ActivityInput::read(head + c.members + "}");
        const auto shown = input.at(input.start().addingTimeInterval(c.at), c.forced, bundle());
        EXPECT_EQ(shown.isStale, c.isStale);
        EXPECT_EQ(shown.state, c.isStale ? ActivityState::stale : ActivityState::active);
        EXPECT_EQ(shown.line, std::nullopt);
        EXPECT_TRUE(shown.showsIsland());
    }
    for (const std::string bad :
         {R"(,"staleDate":"soon")", R"(,"relevanceScore":"high")", R"(,"isStale":1)"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)input::ActivityInput::read(head + bad + "}"), input::InputError);
    }
}

TEST(ActivityInput, RefusesATimelineWithABadLineNamingTheLine) {
    const std::string start =
        command::readInputFile(std::string(TESSARY_SOURCE_DIR) + "/examples/push/clock-start.json");
    const struct {
        std::string bytes;
        std::optional<std::size_t> line;
        std::vector<std::string> path;
    } cases[] = {
        {"\n\n" + std::string(R"({"aps":{"timestamp":1,"event":"update","content-state":{}}})") + "\n"
             + R"({"aps":{"timestamp":2,"event":"end"}})" + "\n",
         3,
         {"aps", "event"}},
        {R"({"aps":{"timestamp":1766000000,"event":"end"}})", std::nullopt, {"aps", "event"}},
    };
    for (const auto& c : cases) {
        try {
            (void)input::ActivityInput::read(c.bytes);
            ADD_FAILURE() << c.bytes;
        } catch (const input::InputError& error) {
            EXPECT_EQ(error.line(), c.line);
            EXPECT_EQ(error.codingPath(), c.path);
        }
    }
    // A start written over several lines is one payload, not a timeline.
    EXPECT_EQ(input::ActivityInput::read(start).kind(), input::InputKind::pushPayload);
}

} // namespace
} // namespace tessary::host
