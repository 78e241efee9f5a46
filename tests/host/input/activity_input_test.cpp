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

void expectMoments(const input::ActivityInput& input, const std::vector<Moment>& moments) {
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

void expectMoments(const std::string& name, const std::vector<Moment>& moments) {
    SCOPED_TRACE(name);
    expectMoments(example(name), moments);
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

// Payloads of a clock timer started at t0 (seconds since 1970), written on one line each.
constexpr long long t0 = 1765961521;
std::string timerState(const std::string& title = "Tea") {
    return R"({"mode":"timer","runState":"running","startedAt":787654321,"endsAt":787654921,"title":")"
           + title + R"(","detail":"","finishedText":"Done"})";
}
std::string startLine(const std::string& more = R"(,"alert":{"title":"Tea"})") {
    return R"({"aps":{"timestamp":)" + std::to_string(t0)
           + R"(,"event":"start","attributes-type":"ClockActivityAttributes","attributes":{"noteName":"N"},)"
             R"("content-state":)"
           + timerState() + more + "}}";
}
std::string updateLine(long long after, const std::string& title, const std::string& more = "") {
    return R"({"aps":{"timestamp":)" + std::to_string(t0 + after) + R"(,"event":"update","content-state":)"
           + timerState(title) + more + "}}";
}

TEST(ActivityInput, DrawsATimelineWithoutTheLinesThePhoneNeverShows) {
    const std::string tooLarge = updateLine(60, "Big", R"(,"padding":")" + std::string(4096, 'x') + "\"");
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<Moment> moments;
        std::vector<std::size_t> leftOut;
        const char* why = "";
        const char* neverShown = nullptr;
    } cases[] = {
        {"a line that does not decode",
         {startLine(), R"({"aps":{"timestamp":1765961581,"event":"update","content-state":{}}})",
          updateLine(120, "Later")},
         {{"+1m", ActivityState::active, false, 1}, {"+2m", ActivityState::active, false, 3, "Later"}},
         {2},
         R"(it does not decode: {"kind":"keyNotFound")"},
        {"a line that is not JSON",
         {startLine(), R"({"aps":)", updateLine(120, "Later")},
         {{"+2m", ActivityState::active, false, 3, "Later"}},
         {2},
         R"(it does not decode: {"kind":"dataCorrupted")"},
        {"an update over 4096 bytes, which the push service refuses",
         {startLine(), tooLarge, updateLine(120, "Later")},
         {{"+1m", ActivityState::active, false, 1, R"("title":"Tea")"},
          {"+2m", ActivityState::active, false, 3}},
         {2},
         "the phone never receives this update: the push service refuses a payload over 4096 bytes"},
        {"an end that arrives after an update past the 8 hours, stamped before them",
         {startLine(), updateLine(10 * 3600, "Late"),
          R"({"aps":{"timestamp":1765965121,"event":"end","dismissal-date":1765968721}})"},
         {{"+2h", ActivityState::active, false, 1, R"("title":"Tea")"},
          {"+8h", ActivityState::ended, false, 1},
          {"+12h", ActivityState::dismissed, false, std::nullopt}},
         {}},
        {"a start without alert",
         {startLine(""), updateLine(60, "Later")},
         {{"-1s", ActivityState::pending, false, std::nullopt},
          {"+0s", ActivityState::dismissed, false, std::nullopt},
          {"+2m", ActivityState::dismissed, false, std::nullopt}},
         {},
         "",
         "the phone drops its start (line 1): a start without \"alert\""},
        {"a start stale as it arrives",
         {startLine(R"(,"alert":{"title":"Tea"},"stale-date":1765961521)")},
         {{"+1m", ActivityState::dismissed, false, std::nullopt}},
         {},
         "",
         "whose stale date has passed as it arrives"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (const auto& line : c.lines)
            bytes += line + "\n";
        const auto input = input::ActivityInput::read(bytes);
        expectMoments(input, c.moments);
        std::vector<std::size_t> leftOut;
        for (const auto& line : input.leftOut()) {
            leftOut.push_back(line.line);
            EXPECT_NE(line.why.find(c.why), std::string::npos) << line.why;
        }
        EXPECT_EQ(leftOut, c.leftOut);
        EXPECT_EQ(input.leftOutCount(), c.leftOut.size());
        EXPECT_EQ(input.neverShown().has_value(), c.neverShown != nullptr);
        if (c.neverShown && input.neverShown()) {
            EXPECT_NE(input.neverShown()->find(c.neverShown), std::string::npos) << *input.neverShown();
        }
    }
}

TEST(ActivityInput, KeepsAFewOfTheLinesLeftOutAndCountsThemAll) {
    std::string bytes = startLine() + "\n";
    for (int i = 0; i < 1000; ++i)
        bytes += "{}\n";
    const auto input = input::ActivityInput::read(bytes);
    EXPECT_EQ(input.leftOutCount(), 1000u);
    ASSERT_EQ(input.leftOut().size(), input::ActivityInput::keptLeftOut);
    EXPECT_EQ(input.leftOut().front().line, 2u);
    EXPECT_EQ(input.entries().size(), 1u);
}

TEST(ActivityInput, KeepsOnlyThePushesItsLifeApplies) {
    std::string bytes = startLine() + "\n";
    for (int i = 0; i < 1000; ++i)
        bytes += updateLine(0, "Again") + "\n"; // never later than the start: ignored
    bytes += updateLine(60, "Later") + "\n";
    for (const bool keepIgnored : {false, true}) {
        SCOPED_TRACE(keepIgnored);
        const auto input = input::ActivityInput::read(bytes, {}, keepIgnored);
        EXPECT_EQ(input.entries().size(), 2u);
        EXPECT_EQ(input.ignoredCount(), 1000u);
        ASSERT_EQ(input.ignored().size(), keepIgnored ? 1000u : 0u);
        if (keepIgnored) {
            EXPECT_EQ(input.ignored().front().line, 2u);
            EXPECT_EQ(input.ignored().back().line, 1001u);
        }
        expectMoments(input, {{"+2m", ActivityState::active, false, 1002, "Later"}});
    }
}

TEST(ActivityInput, DrawsALoneUpdateOrEndAfterItsActivityOrWithItsTypeAlone) {
    const auto start = input::ActivityInput::read(startLine());
    const input::ActivityType* clock = input::activityTypeNamed("ClockActivityAttributes");
    const std::string end = R"({"aps":{"timestamp":1765961641,"event":"end","dismissal-date":1765961701}})";
    const std::string endWithContent =
        R"({"aps":{"timestamp":1765961641,"event":"end","content-state":)" + timerState("Done now") + "}}";
    const struct {
        const char* name;
        std::string payload;
        input::SentTo sentTo;
        std::vector<Moment> moments;
    } cases[] = {
        {"an update after its start",
         updateLine(60, "Later"),
         {.activity = &start},
         {{"+59s", ActivityState::active, false, 1, R"("title":"Tea")"},
          {"+1m", ActivityState::active, false, 2, "Later"}}},
        {"an update stamped before its start's is ignored",
         updateLine(-60, "Earlier"),
         {.activity = &start},
         {{"+1m", ActivityState::active, false, 1, R"("title":"Tea")"}}},
        {"an end after its start",
         end,
         {.activity = &start},
         {{"+2m", ActivityState::ended, false, 1, R"("title":"Tea")"},
          {"+3m", ActivityState::dismissed, false, std::nullopt}}},
        {"an update with its type alone",
         updateLine(60, "Later"),
         {.type = clock},
         {{"+0s", ActivityState::active, false, 1, "Later"}, {"+8h", ActivityState::ended, false, 1}}},
        {"an end with content and its type alone",
         endWithContent,
         {.type = clock},
         {{"+0s", ActivityState::active, false, 1, "Done now"}, // its start, a millisecond before it
          {"+1s", ActivityState::ended, false, 1, "Done now"},
          {"+4h1s", ActivityState::dismissed, false, std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMoments(input::ActivityInput::read(c.payload, c.sentTo), c.moments);
    }
    // Without content, an end alone has nothing to draw; without either, an update has no activity.
    EXPECT_THROW((void)input::ActivityInput::read(end, {.type = clock}), input::InputError);
    EXPECT_THROW((void)input::ActivityInput::read(updateLine(60, "Later")), input::InputError);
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
