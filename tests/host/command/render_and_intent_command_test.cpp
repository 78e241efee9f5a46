// `render` and `intent` as a user runs them: the stale flag from the file and from --stale, and the
// exit status of a usage error.
#include "tests/host/tool_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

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
