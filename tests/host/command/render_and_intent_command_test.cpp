// `render` and `intent` as a user runs them: the stale flag from the file and from --stale, and the
// exit status of a usage error.
#include "tests/host/tool_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Outcome = tessary::testing_support::ToolRun;

// Runs `tessary-live-activity ARGUMENTS` from the source folder.
Outcome run(const std::string& arguments) {
    return tessary::testing_support::runTool(arguments);
}

// A running timer that ends five minutes after its start, with the file's own stale flag.
fs::path timerFile(bool isStale) {
    const fs::path path =
        fs::temp_directory_path()
        / ("tessary-render-test-" + std::to_string(::getpid()) + (isStale ? "-stale" : "") + ".json");
    std::ofstream(path) << R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"N"},)"
                           R"("contentState":{"mode":"timer","runState":"running","startedAt":787654321,)"
                           R"("endsAt":787654621,"title":"Tea","detail":"","finishedText":"Tea is ready"},)"
                           R"("isStale":)"
                        << (isStale ? "true" : "false") << "}";
    return path;
}

// What the compact trailing readout shows one minute after the start: the running time, or "—" once
// the clock counts as finished.
std::string readout(const std::string& arguments) {
    const Outcome result =
        run("render " + arguments + " --format text --presentation compactTrailing --at +1m");
    EXPECT_EQ(result.status, 0) << arguments;
    if (result.out.find(R"(Text(localizationKey: "—") "—")") != std::string::npos)
        return "finished";
    if (result.out.find(R"("4:00")") != std::string::npos)
        return "4:00";
    return result.out;
}

TEST(RenderCommand, AClockWithAnEndDateIsFinishedOnceStaleByItsFileOrByStaleFlag) {
    const fs::path fresh = timerFile(false), stale = timerFile(true);
    const struct {
        std::string arguments;
        const char* shown;
    } cases[] = {
        {"'" + fresh.string() + "'", "4:00"},
        {"'" + fresh.string() + "' --stale", "finished"},
        {"'" + stale.string() + "'", "finished"},
        {"'" + stale.string() + "' --stale", "finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(readout(c.arguments), c.shown);
    }
    fs::remove(fresh);
    fs::remove(stale);
}

TEST(RenderCommand, AMomentThatDoesNotReadIsAUsageError) {
    for (const char* at : {"tomorrow", "+5", "2025-13-01T00:00:00Z"}) {
        SCOPED_TRACE(at);
        const Outcome result = run(std::string("render examples/clock-timer-running.json --at '") + at + "'");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(run("render examples/clock-timer-running.json --at +5m").status, 0);
}

// A file of the given lines in the temporary folder.
fs::path linesFile(const std::string& name, const std::vector<std::string>& lines) {
    const fs::path path =
        fs::temp_directory_path() / ("tessary-render-test-" + std::to_string(::getpid()) + name);
    std::ofstream file(path);
    for (const auto& line : lines)
        file << line << '\n';
    return path;
}

TEST(RenderCommand, ATimelineIsDrawnWithoutWhatThePhoneNeverShowsAndSaysWhy) {
    const std::string start =
        R"({"aps":{"timestamp":1765961521,"event":"start","attributes-type":)"
        R"("ClockActivityAttributes","attributes":{"noteName":"N"},"alert":{"title":"T"},)"
        R"("content-state":{"mode":"timer","runState":"running","startedAt":787654321,)"
        R"("endsAt":787654921,"title":"Tea","detail":"","finishedText":"Done"}}})";
    const std::string update =
        R"({"aps":{"timestamp":1765961581,"event":"update","content-state":)"
        R"({"mode":"timer","runState":"paused","startedAt":787654321,"endsAt":787654921,)"
        R"("pausedAt":787654381,"title":"Tea","detail":"","finishedText":"Done"}}})";
    std::string noAlert = start;
    noAlert.erase(noAlert.find(R"("alert":{"title":"T"},)"), 22);
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* arguments;
        const char* state;
        const char* line;
        std::vector<const char*> said;
    } cases[] = {
        {"a line that does not decode",
         {start, "{\"aps\":", update},
         "--at +2m",
         "active",
         "3",
         {"line 2 is drawn without, as the phone never shows it: it does not decode: "
          "{\"kind\":\"dataCorrupted\""}},
        {"a start the phone drops",
         {noAlert, update},
         "--at +2m",
         "dismissed",
         "null",
         {"the phone never shows this activity: the phone drops its start (line 1)"}},
        {"a moment after the end", {start, update}, "--at end+1m", "ended", "2", {}},
        {"a moment before the dismissal", {start, update}, "--at dismissal-1s", "ended", "2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = linesFile(".jsonl", c.lines);
        const Outcome result = run("render '" + file.string() + "' --format json " + c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.rfind(std::string(R"({"activity":{"state":")") + c.state + "\"", 0), 0u)
            << result.out.substr(0, 80);
        EXPECT_NE(result.out.find(std::string(R"("line":)") + c.line + "}"), std::string::npos);
        for (const char* said : c.said)
            EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
        fs::remove(file);
    }
}

TEST(RenderCommand, DrawsALoneUpdateAfterItsStartOrWithItsTypeAlone) {
    const std::string update = "examples/push/clock-update-paused.json";
    const struct {
        std::string arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"--start examples/push/clock-start.json --at +5m", 0,
         R"({"activity":{"state":"active","isStale":false,"line":2})", ""},
        {"--start examples/push/clock-start.json --at +4m59s", 0, R"("line":1})", ""},
        {"--type ClockActivityAttributes --at +0s", 0,
         R"({"activity":{"state":"active","isStale":false,"line":1})", ""},
        {"", 1, "", "a lone update or end is drawn after the activity it is sent to (--start FILE)"},
        {"--start examples/clock-timer-running.json", 2, "", "an activity file carries no pushes to follow"},
        {"--type Timer", 2, "", "--type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome result = run("render " + update + " --format json " + c.arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out.substr(0, 80);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
}

TEST(IntentCommand, RunsAKnownIntentAndRefusesAnUnknownOneAsAUsageError) {
    const Outcome stop = run("intent StopRecordingIntent");
    EXPECT_EQ(stop.status, 0);
    EXPECT_EQ(stop.out, "{}\n");
    for (const char* name : {"Unknown", "stopRecordingIntent", "''"}) {
        SCOPED_TRACE(name);
        const Outcome unknown = run(std::string("intent ") + name);
        EXPECT_EQ(unknown.status, 2);
        EXPECT_EQ(unknown.out, "");
    }
}

} // namespace
