#include "host/check/activity_check.h"
#include "host/check/push_check.h"
#include "host/command/check_command.h"
#include "host/input/activity_types.h"
#include "platform/foundation/json_document.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::host {
namespace {

// Moments of the payloads: the start's timestamp in seconds since 1970, and the same instant in
// seconds since 2001 for the content states.
constexpr double t0 = 1765961521;
constexpr double r0 = t0 - 978307200;

std::string number(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

std::string clockState(double startedAt = r0, double endsAt = r0 + 600, const std::string& extra = "") {
    return R"({"mode":"timer","runState":"running","startedAt":)" + number(startedAt) + R"(,"endsAt":)"
           + number(endsAt) + R"(,"title":"Tea","detail":"","finishedText":"Done")" + extra + "}";
}

std::string start(const std::string& more = R"(,"alert":{"title":"Tea"})",
                  const std::string& state = clockState(), double timestamp = t0) {
    return R"({"aps":{"timestamp":)" + number(timestamp)
           + R"(,"event":"start","attributes-type":"ClockActivityAttributes","attributes":{"noteName":"N"},)"
             R"("content-state":)"
           + state + more + "}}";
}

std::string update(double timestamp, const std::string& more = "", const std::string& state = clockState()) {
    return R"({"aps":{"timestamp":)" + number(timestamp) + R"(,"event":"update","content-state":)" + state
           + more + "}}";
}

std::string end(double timestamp, const std::string& more = "") {
    return R"({"aps":{"timestamp":)" + number(timestamp) + R"(,"event":"end")" + more + "}}";
}

struct Line {
    bool ok = false;
    std::optional<std::uint64_t> line;
    std::optional<bool> applied;
    std::vector<std::string> warnings;
    std::string errorKind;
    std::vector<std::string> codingPath;
};

std::vector<Line> checked(const std::string& bytes, input::InputKind kind,
                          const input::ActivityType* given = nullptr) {
    foundation::JsonParser parser;
    std::vector<std::string> texts;
    const check::CheckedPushes result = check::checkPushes(
        "p.json", bytes, kind, given, parser, [&](std::string_view line) { texts.emplace_back(line); });
    EXPECT_FALSE(result.needsType);
    EXPECT_EQ(texts.size(), result.lines);
    std::vector<Line> lines;
    bool allOk = true;
    for (const std::string& json : texts) {
        foundation::JsonParser lineParser;
        const auto report = lineParser.parse(json).get_object().value_unsafe();
        Line& line = lines.emplace_back();
        line.ok = report["ok"].get_bool().value_unsafe();
        allOk = allOk && line.ok;
        if (std::uint64_t n = 0; report["line"].get_uint64().get(n) == simdjson::SUCCESS)
            line.line = n;
        if (bool applied = false; report["applied"].get_bool().get(applied) == simdjson::SUCCESS)
            line.applied = applied;
        if (line.ok) {
            const simdjson::dom::array warnings = report["warnings"].get_array().value_unsafe();
            for (const auto warning : warnings)
                line.warnings.emplace_back(warning.get_string().value_unsafe());
        } else {
            line.errorKind = report["error"]["kind"].get_string().value_unsafe();
            const simdjson::dom::array path = report["error"]["codingPath"].get_array().value_unsafe();
            for (const auto key : path)
                line.codingPath.emplace_back(key.get_string().value_unsafe());
        }
    }
    EXPECT_EQ(result.ok, allOk);
    return lines;
}

Line checkedPayload(const std::string& bytes, const input::ActivityType* given = nullptr) {
    const auto lines = checked(bytes, input::InputKind::pushPayload, given);
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? Line{} : lines.front();
}

const input::ActivityType* clockType() {
    return input::activityTypeNamed("ClockActivityAttributes");
}

std::string joined(const std::vector<std::string>& warnings) {
    std::string all;
    for (const auto& warning : warnings)
        all += warning + "\n";
    return all;
}

// `payload` grown to `size` bytes by a member outside "aps", which the phone ignores.
std::string padded(const std::string& payload, std::size_t size) {
    const std::string head = R"({"padding":")";
    return head + std::string(size - payload.size() - head.size() - 1, 'x') + "\"," + payload.substr(1);
}

TEST(CheckPushPayload, WarnsOfWhatDecodesButGoesWrongOnAPhone) {
    const struct {
        const char* name;
        std::string payload;
        std::vector<std::string> expected; // each a part of one warning; none: no warning at all
    } cases[] = {
        {"a clean start", start(), {}},
        {"content-state dates written as seconds since 1970",
         start(R"(,"alert":{"title":"Tea"})", clockState(t0 - 60, t0 + 600)),
         {"startedAt 1765961461 reads as seconds since 2001-01-01",
          "1 minute before the timestamp. The server wrote seconds since 1970 where the phone reads seconds "
          "since 2001",
          "endsAt 1765962121", "10 minutes after the timestamp"}},
        {"an hour reads as an hour, a day as a day",
         update(t0, "", clockState(t0 - 86400, t0 + 3600)),
         {"startedAt 1765875121", ", 1 day before the timestamp. ", "endsAt 1765965121",
          ", 1 hour after the timestamp. "}},
        {"and the lengths just under them in minutes and hours",
         update(t0, "", clockState(t0 - 86399, t0 + 3599)),
         {", 23 hours 59 minutes before the timestamp. ", ", 59 minutes 59 seconds after the timestamp. "}},
        {"a date 30 days off the timestamp still counts as such",
         update(t0, "", clockState(r0, t0 + 30 * 86400.0)),
         {"endsAt 1768553521 reads as seconds since 2001"}},
        {"a date beyond 30 days does not", update(t0, "", clockState(r0, t0 + 30 * 86400.0 + 1)), {}},
        {"a timestamp in milliseconds",
         update(t0 * 1000),
         {"timestamp 1765961521000 looks like milliseconds since 1970",
          "where 2025-12-17T08:52:01Z was meant"}},
        {"the smallest timestamp that looks like milliseconds: 2001-01-01",
         update(978307200000.0),
         {"looks like milliseconds"}},
        {"one second of milliseconds earlier does not", update(978307199999.0, "", clockState(0, 600)), {}},
        {"a stale date in milliseconds",
         update(t0, R"(,"stale-date":1765962121000)"),
         {"stale-date 1765962121000 looks like milliseconds"}},
        {"a payload of 4,097 bytes",
         padded(update(t0), 4097),
         {"the payload is 4097 bytes, over the platform's limit of 4096 bytes"}},
        {"a payload of 4,096 bytes", padded(update(t0), 4096), {}},
        {"a start without alert", start(""), {"a start without \"alert\""}},
        {"a stale date at the timestamp",
         update(t0, R"(,"stale-date":1765961521)"),
         {"stale-date 1765961521 (2025-12-17T08:52:01Z) is not after the timestamp 1765961521"}},
        {"a stale date before a start's timestamp",
         start(R"(,"alert":{"title":"T"},"stale-date":1765961520)"),
         {"is not after the timestamp", "a start whose stale date has passed is reported never to be shown"}},
        {"a stale date a second after the timestamp", update(t0, R"(,"stale-date":1765961522)"), {}},
        {"unknown members of aps",
         end(t0, R"(,"content_state":{},"staleDate":1,"dismissal":2)"),
         {R"(unknown member "content_state" is ignored; nearest key is "content-state")",
          R"(unknown member "staleDate" is ignored; nearest key is "stale-date")",
          R"(unknown member "dismissal" is ignored; nearest key is "dismissal-date")"}},
        {"members that count only on another event",
         update(t0, R"(,"dismissal-date":1765962121,"attributes":{},"input-push-token":1)"),
         {R"("dismissal-date" counts only on an end event; on this update it is ignored)",
          R"("attributes" counts only on a start event)",
          R"("input-push-token" counts only on a start event)"}},
        {"an unknown member of the content state",
         update(t0, "", clockState(r0, r0 + 600, R"(,"endAt":1)")),
         {R"(content-state: unknown member "endAt" is ignored; nearest key is "endsAt")"}},
        {"the content state's own warnings",
         update(t0, "", clockState(r0, r0)),
         {"content-state: endsAt 2025-12-17T08:52:01Z is not after startedAt"}},
        {"attributes and content state together over 4,096 bytes",
         start(R"(,"alert":{"title":"T"})",
               clockState(r0, r0 + 600, R"(,"x":")" + std::string(10, 'x') + "\"")
                   .replace(clockState().find(R"("detail":"")"), 11,
                            R"("detail":")" + std::string(2100, 'd') + "\""))
             .replace(start().find(R"({"noteName":"N"})"), 16,
                      R"({"noteName":")" + std::string(2100, 'n') + "\"}"),
         {"attributes and content-state together encode to", "the payload is"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Line line = checkedPayload(c.payload, clockType());
        ASSERT_TRUE(line.ok) << (line.codingPath.empty() ? "" : line.codingPath.back());
        const std::string all = joined(line.warnings);
        if (c.expected.empty()) {
            EXPECT_EQ(all, "");
        }
        for (const auto& part : c.expected)
            EXPECT_NE(all.find(part), std::string::npos) << "missing \"" << part << "\" in:\n" << all;
    }
}

TEST(CheckPushPayload, RefusesWhatThePhoneCannotDecodeWithItsPath) {
    const struct {
        std::string payload;
        const char* kind;
        std::vector<std::string> path;
    } cases[] = {
        {R"({"aps":{"timestamp":1765961521,"event":"start","attributes":{"noteName":"N"},"content-state":{}}})",
         "keyNotFound",
         {"aps", "attributes-type"}},
        {R"({"aps":{"timestamp":1,"event":"start","attributes-type":"ClockActivityAttributes","content-state":{}}})",
         "keyNotFound",
         {"aps", "attributes"}},
        {R"({"aps":{"timestamp":1,"event":"start","attributes-type":"TimerAttributes","attributes":{},"content-state":{}}})",
         "dataCorrupted",
         {"aps", "attributes-type"}},
        {R"({"aps":{"timestamp":1,"content-state":{}}})", "keyNotFound", {"aps", "event"}},
        {R"({"aps":{"timestamp":1,"event":"pause"}})", "dataCorrupted", {"aps", "event"}},
        {R"({"aps":{"event":"end"}})", "keyNotFound", {"aps", "timestamp"}},
        {start(R"(,"alert":{})",
               clockState(r0, r0).replace(clockState(r0, r0).find("787654321,\"title"), 9, "\"tomorrow\"")),
         "typeMismatch",
         {"aps", "content-state", "endsAt"}},
        {R"({"aps":{"timestamp":1,"event":"start","attributes-type":"ClockActivityAttributes","attributes":{},"content-state":{}}})",
         "keyNotFound",
         {"aps", "attributes", "noteName"}},
        {"{\"aps\":", "dataCorrupted", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        const Line line = checkedPayload(c.payload, clockType());
        EXPECT_FALSE(line.ok);
        EXPECT_EQ(line.errorKind, c.kind);
        EXPECT_EQ(line.codingPath, c.path);
    }
}

TEST(CheckPushPayload, AMisspeltMemberIsNamedInTheErrorOfTheOneMissing) {
    foundation::JsonParser parser;
    std::string text;
    const auto result = check::checkPushes(
        "p.json", R"({"aps":{"timestamp":1,"event":"update","content_state":{}}})",
        input::InputKind::pushPayload, clockType(), parser, [&](std::string_view line) { text += line; });
    ASSERT_EQ(result.lines, 1u);
    EXPECT_NE(text.find(R"(\"aps\" has \"content_state\", which the platform does not read; the )"
                        R"(nearest key is \"content-state\")"),
              std::string::npos)
        << text;
}

TEST(CheckPushPayload, ALoneUpdateOrEndNeedsItsTypeNamed) {
    foundation::JsonParser parser;
    std::string text;
    const check::LineSink keep = [&](std::string_view line) {
        text += line;
    };
    for (const std::string& payload : {update(t0), end(t0)}) {
        SCOPED_TRACE(payload);
        text.clear();
        const auto unnamed =
            check::checkPushes("p.json", payload, input::InputKind::pushPayload, nullptr, parser, keep);
        EXPECT_TRUE(unnamed.needsType);
        EXPECT_TRUE(text.empty());
        const auto named =
            check::checkPushes("p.json", payload, input::InputKind::pushPayload, clockType(), parser, keep);
        EXPECT_FALSE(named.needsType);
        EXPECT_TRUE(named.ok);
        EXPECT_NE(text.find(R"("attributesType":"ClockActivityAttributes")"), std::string::npos);
    }
    // A start names its own type, whatever is given.
    EXPECT_TRUE(
        check::checkPushes("p.json", start(), input::InputKind::pushPayload, nullptr, parser, keep).ok);
}

TEST(CheckTimeline, SaysWhichPushesThePhoneIgnoresAndWhy) {
    const std::string timeline = start() + "\n"                                            // 1
                                 + update(t0 + 60) + "\n"                                  // 2
                                 + update(t0 + 30) + "\n"                                  // 3: out of order
                                 + "\n"                                                    // 4: blank
                                 + start() + "\n"                                          // 5: another start
                                 + end(t0 + 120, R"(,"dismissal-date":1765961700)") + "\n" // 6
                                 + update(t0 + 180) + "\n";                                // 7: after the end
    const auto lines = checked(timeline, input::InputKind::timeline);
    ASSERT_EQ(lines.size(), 6u);
    const struct {
        std::uint64_t line;
        bool applied;
        const char* reason;
    } expected[] = {
        {1, true, nullptr},
        {2, true, nullptr},
        {3, false,
         "the phone ignores this update: its timestamp is not later than that of the last push applied"},
        {5, false, "the phone ignores this start: the activity has already started"},
        {6, true, nullptr},
        {7, false, "the phone ignores this update: it arrives after the activity's end"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_TRUE(lines[i].ok);
        EXPECT_EQ(lines[i].line, expected[i].line);
        EXPECT_EQ(lines[i].applied, expected[i].applied);
        const std::string all = joined(lines[i].warnings);
        if (expected[i].reason)
            EXPECT_NE(all.find(expected[i].reason), std::string::npos) << all;
        else
            EXPECT_EQ(all.find("ignores"), std::string::npos) << all;
    }

    const auto late = checked(start() + "\n" + update(t0 + 8 * 3600) + "\n", input::InputKind::timeline);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[1].applied, false);
    EXPECT_NE(joined(late[1].warnings).find("the platform ended the activity 8 hours after its start"),
              std::string::npos);
}

TEST(CheckTimeline, SaysWhatThePhoneNeverReceivesOrDropsAndWhatComesOfTheRest) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::pair<bool, const char*>> expected; // applied, and a part of the verdict's warning
    } cases[] = {
        {"a push past the 8 hours ends the activity, whatever the timestamps after it",
         {start(), update(t0 + 10 * 3600), end(t0 + 3600, R"(,"dismissal-date":1765968721)"),
          update(t0 + 60)},
         {{true, nullptr},
          {false, "the phone ignores this update: the platform ended the activity 8 hours after its start"},
          {false, "the phone ignores this end: the platform ended the activity 8 hours after its start"},
          {false, "the phone ignores this update: the platform ended the activity 8 hours after its start"}}},
        {"an update over 4096 bytes never reaches the phone",
         {start(), padded(update(t0 + 60), 4097), update(t0 + 30)},
         {{true, nullptr},
          {false, "the phone never receives this update: the push service refuses a payload over 4096 bytes"},
          {true, nullptr}}},
        {"a start without alert is dropped, and nothing after it counts",
         {start(""), update(t0 + 60), end(t0 + 120)},
         {{false, "the phone drops this start: a start without \"alert\" is reported to be dropped"},
          {false,
           "the phone ignores this update: the activity never started, as the phone dropped its start"},
          {false, "the phone ignores this end: the activity never started"}}},
        {"a start stale as it arrives is dropped",
         {start(R"(,"alert":{"title":"T"},"stale-date":1765961521)"), update(t0 + 60)},
         {{false, "the phone drops this start: a start whose stale date has passed as it arrives"},
          {false, "the activity never started"}}},
        {"a start over 4096 bytes never reaches the phone",
         {padded(start(), 4097), update(t0 + 60)},
         {{false, "the phone never receives this start: the push service refuses"},
          {false, "the activity never started"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string timeline;
        for (const auto& line : c.lines)
            timeline += line + "\n";
        const auto lines = checked(timeline, input::InputKind::timeline);
        ASSERT_EQ(lines.size(), c.expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_TRUE(lines[i].ok);
            EXPECT_EQ(lines[i].applied, c.expected[i].first);
            const std::string all = joined(lines[i].warnings);
            if (c.expected[i].second)
                EXPECT_NE(all.find(c.expected[i].second), std::string::npos) << all;
            else
                EXPECT_EQ(all.find("the phone "), std::string::npos) << all;
        }
    }
}

TEST(CheckTimeline, ReportsEachLineBeforeReadingTheNext) {
    // A source that makes a long timeline as it is read: the first report comes before most of it is made.
    const std::string first = start() + "\n";
    const std::string next = update(t0 + 1) + "\n";
    const std::size_t lineCount = 20000;
    std::size_t made = 0, madeAtFirstReport = 0, reports = 0;
    std::string pending;
    input::InputReader reader([&](char* buffer, std::size_t size) -> std::size_t {
        while (pending.size() < size && made < lineCount)
            pending += made++ == 0 ? first : next;
        const std::size_t count = std::min(size, pending.size());
        pending.copy(buffer, count);
        pending.erase(0, count);
        return count;
    });
    foundation::JsonParser parser;
    const auto result = check::checkInput("t.jsonl", reader, nullptr, parser, [&](std::string_view) {
        if (reports++ == 0)
            madeAtFirstReport = made;
    });
    EXPECT_EQ(result.lines, lineCount);
    EXPECT_EQ(reports, lineCount);
    EXPECT_LT(madeAtFirstReport, lineCount / 10);
    EXPECT_TRUE(result.warned); // every update after the first is out of order
}

TEST(CheckTimeline, ReportsEveryLineWithItsNumberAndTheFirstMustBeAStart) {
    // A broken line is reported and the phone's verdicts on the others stand without it.
    const auto broken = checked(start() + "\n{\"aps\":\n" + update(t0 + 60) + "\n" + update(t0 + 60) + "\n",
                                input::InputKind::timeline);
    ASSERT_EQ(broken.size(), 4u);
    EXPECT_FALSE(broken[1].ok);
    EXPECT_EQ(broken[1].line, 2u);
    EXPECT_EQ(broken[1].errorKind, "dataCorrupted");
    EXPECT_EQ(broken[2].applied, true);
    EXPECT_EQ(broken[3].applied, false);

    // An update first: an error on line 1, and the type of the others is nobody's to know ...
    const std::string noStart = update(t0) + "\n" + end(t0 + 60) + "\n";
    const auto unnamed = checked(noStart, input::InputKind::timeline);
    ASSERT_EQ(unnamed.size(), 2u);
    EXPECT_EQ(unnamed[0].codingPath, (std::vector<std::string>{"aps", "event"}));
    EXPECT_EQ(unnamed[1].codingPath, (std::vector<std::string>{"aps"}));
    // ... unless the command line names it; no verdicts then, as there is no start.
    const auto named = checked(noStart, input::InputKind::timeline, clockType());
    EXPECT_FALSE(named[0].ok);
    EXPECT_TRUE(named[1].ok);
    EXPECT_EQ(named[1].applied, std::nullopt);

    // An update's content state is measured with the start's attributes.
    const std::string bigAttributes = start().replace(start().find(R"({"noteName":"N"})"), 16,
                                                      R"({"noteName":")" + std::string(4000, 'n') + "\"}");
    const auto sized = checked(bigAttributes + "\n" + update(t0 + 1) + "\n", input::InputKind::timeline);
    EXPECT_NE(joined(sized[1].warnings).find("attributes and content-state together encode to"),
              std::string::npos);
}

int runCheck(const std::vector<std::string>& args, std::string& out) {
    CLI::App app;
    int exitCode = -1;
    std::ostringstream stream, err;
    std::istringstream in;
    command::addCheckCommand(app, exitCode, stream, err, in);
    std::vector<const char*> argv{"tessary-live-activity", "check", "--seed", "3"};
    for (const auto& arg : args)
        argv.push_back(arg.c_str());
    app.parse(static_cast<int>(argv.size()), argv.data());
    out = stream.str();
    return exitCode;
}

TEST(CheckCommand, ReadsPayloadsAndTimelinesByTheirContent) {
    const std::string examples = std::string(TESSARY_SOURCE_DIR) + "/examples/";
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::size_t lines;
    } cases[] = {
        {{examples + "push/clock-start.json"}, 0, 1},
        {{examples + "timelines/pomodoro-stale-at-its-end.jsonl", examples + "recording-saved.json"}, 0, 5},
        {{examples + "push/clock-update-paused.json"}, 2, 0},
        {{examples + "push/clock-update-paused.json", examples + "push/invalid/missing-event.json"}, 2, 1},
        {{"--type", "ClockActivityAttributes", examples + "push/clock-update-paused.json"}, 0, 1},
        {{examples + "push/invalid/missing-event.json"}, 1, 1},
        {{examples + "timelines/invalid/first-line-not-a-start.jsonl"}, 1, 2},
        {{"--type"}, 0, 2}, // the names of the types, one a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string out;
        EXPECT_EQ(runCheck(c.args, out), c.exitCode);
        EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')), c.lines) << out;
    }
    std::string out;
    EXPECT_THROW(runCheck({"--type", "Timer", examples + "push/clock-update-paused.json"}, out),
                 CLI::ValidationError);
}

} // namespace
} // namespace tessary::host
