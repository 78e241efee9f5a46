// `render` on the display asked for: its options, several activities at once, other devices' pictures,
// and warnings for presentations taller than the platform allows.
#include "tests/host/tool_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tessary::host {
namespace {

namespace fs = std::filesystem;

using Result = testing_support::ToolRun;

class RenderScenes : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tessary-render-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs `tessary-live-activity render ARGS` from the source folder.
    [[nodiscard]] Result render(const std::string& arguments) const {
        return testing_support::runTool("render " + arguments);
    }

    // An example with members added at its top level.
    [[nodiscard]] std::string exampleWith(const std::string& example, const std::string& members) const {
        std::ifstream file(std::string(TESSARY_SOURCE_DIR "/examples/") + example);
        std::ostringstream text;
        text << file.rdbuf();
        std::string json = text.str();
        json.insert(json.find('{') + 1, members + ",");
        const fs::path path = folder_ / example;
        std::ofstream(path) << json;
        return path.string();
    }

    fs::path folder_;
};

// A text element without its font family, whose face names differ from document to document.
std::string withoutFamily(std::string text) {
    return std::regex_replace(text, std::regex(R"re( font-family="[^"]*")re"), "");
}

// The SVG's width and height.
std::pair<double, double> sizeOf(const std::string& svg) {
    std::smatch match;
    const std::regex size(R"re(^<svg [^>]*width="([0-9.]+)" height="([0-9.]+)")re");
    if (!std::regex_search(svg, match, size))
        return {0, 0};
    return {std::stod(match[1]), std::stod(match[2])};
}

TEST_F(RenderScenes, DrawsForTheDeviceAndSettingsAsked) {
    const std::string file = "examples/recording-recording.json --at +5m --format svg";
    const struct {
        std::string options;
        double width;
    } cases[] = {
        {"--presentation lockScreen", 371},
        {"--presentation lockScreen --device 430", 408},
        {"--presentation expanded --device 430", 408},
        {"--presentation watch", 152},
        {"--presentation watch --device 430", 191},
        {"--presentation carPlay", 240},
        {"--presentation standBy", 852},
        {"--presentation lockScreen --appearance light --luminance-reduced --text-size accessibility2 "
         "--layout-direction rightToLeft",
         371},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const Result run = render(file + " " + c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(sizeOf(run.out).first, c.width);
    }
    EXPECT_NE(render(file + " --presentation lockScreen --luminance-reduced").out.find("<feColorMatrix"),
              std::string::npos)
        << "dimmed";
}

TEST_F(RenderScenes, RegionDrawnAloneSitsWhereItDoesInTheWholeIsland) {
    const std::string file = "examples/recording-recording.json --at +5m --format svg";
    const Result whole = render(file + " --presentation expanded");
    const Result bottom = render(file + " --presentation expandedBottom");
    ASSERT_EQ(bottom.status, 0) << bottom.err;
    EXPECT_EQ(sizeOf(bottom.out), sizeOf(whole.out));
    const auto stopTitle = [](const std::string& svg) {
        std::smatch match;
        std::regex_search(svg, match, std::regex(R"re(<text x="([0-9.]+)" y="([0-9.]+)"[^>]*>Stop<)re"));
        return withoutFamily(match.str(0));
    };
    EXPECT_FALSE(stopTitle(bottom.out).empty());
    EXPECT_EQ(stopTitle(bottom.out), stopTitle(whole.out));
}

TEST_F(RenderScenes, SeveralActivitiesByRelevanceOnTheLockScreenAndTheIsland) {
    const std::string scored = exampleWith("clock-pomodoro-running.json", R"("relevanceScore": 20)");
    const std::string files = "examples/recording-recording.json '" + scored + "' --at +5m --format svg";
    const Result lock = render(files + " --presentation lockScreen");
    ASSERT_EQ(lock.status, 0) << lock.err;
    const auto single = [&](const std::string& file) {
        return sizeOf(render(file + " --presentation lockScreen").out);
    };
    const double recordingHeight = single("examples/recording-recording.json --at +5m --format svg").second;
    const double pomodoroHeight = single("'" + scored + "' --at +5m --format svg").second;
    EXPECT_EQ(sizeOf(lock.out), std::make_pair(371.0, pomodoroHeight + 14 + recordingHeight));
    const auto firstText = [](const std::string& svg) {
        const auto start = svg.find("<text ");
        return withoutFamily(svg.substr(start, svg.find("</text>", start) - start));
    };
    EXPECT_EQ(firstText(lock.out),
              firstText(render("'" + scored + "' --at +5m --format svg --presentation lockScreen").out))
        << "the scored pomodoro on top";

    const Result island = render(files + " --presentation island");
    ASSERT_EQ(island.status, 0) << island.err;
    EXPECT_NEAR(sizeOf(island.out).first, 36.67 + 126 + 6 + 36.67, 1e-9) << "two minimal presentations";
    const Result one = render("examples/recording-recording.json --format svg --presentation island");
    EXPECT_EQ(sizeOf(one.out),
              sizeOf(render("examples/recording-recording.json --format svg --presentation compact").out))
        << "one activity: its compact presentation";

    const fs::path out = folder_ / "all";
    ASSERT_EQ(render(files + " -o '" + out.string() + "'").status, 0);
    for (const char* name : {"lockScreen", "expanded", "compact", "minimal", "island"})
        EXPECT_TRUE(fs::exists(out / (std::string(name) + ".svg"))) << name;
}

TEST_F(RenderScenes, WarnsWhenAPresentationIsTallerThanThePlatformAllows) {
    const Result run =
        render("examples/recording-long-texts.json --at +5m --format svg --presentation expanded");
    ASSERT_EQ(run.status, 0);
    EXPECT_LE(sizeOf(run.out).second, 160) << "laid out again in 160";
    EXPECT_TRUE(run.err.starts_with(
        "tessary-live-activity: warning: expanded on the 393-pt phone needs 175 pt of height; the "
        "platform allows at most 160, so it is laid out again in 160\n"))
        << run.err;
    // Laid out again, the bottom region cuts both long texts, and says so.
    EXPECT_NE(
        run.err.find("tessary-live-activity: warning: expandedBottom at text size large on the 393-pt phone: "
                     "the text \"Weekly planning meeting with the design,…\" is cut to \"Weekly planning"),
        std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("expandedBottom at text size large on the 393-pt phone: the text \"Recording in the "
                     "background while the ph…\" is cut to"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(render("examples/recording-recording.json --format svg --presentation expanded").err, "");
}

// A warning quotes the view's text: what a terminal would act on in it is escaped.
TEST_F(RenderScenes, WarningsEscapeTheTextsTheyQuote) {
    const fs::path file = folder_ / "escape.json";
    std::ofstream(file)
        << R"({"attributesType":"RecordingActivityAttributes","attributes":{"noteID":"N",)"
           R"("noteName":"\u001b]0;owned\u0007 a note name far too long for the lock screen"},)"
           R"("contentState":{"statusText":"Recording","phase":"recording","stopTitle":"Stop",)"
           R"("startedAt":787654321}})";
    const Result run = render("'" + file.string() + "' --format svg --presentation lockScreen");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(R"(the text "\u{1b}]0;owned\u{7} a note name)"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

TEST_F(RenderScenes, RefusesWhatItCannotShow) {
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"examples/recording-recording.json --device 390", 2, "--device"},
        {"examples/recording-recording.json --text-size huge", 2, "--text-size"},
        {"examples/recording-recording.json --appearance sepia", 2, "--appearance"},
        {"examples/recording-recording.json --layout-direction upward", 2, "--layout-direction"},
        {"examples/recording-recording.json --presentation watch", 2, "is a picture"},
        {"examples/recording-recording.json examples/recording-saved.json", 2, "shows one activity"},
        {"examples/recording-recording.json --presentation everything --format svg", 2,
         "unknown presentation"},
        {"'" + exampleWith("recording-saved.json", R"("relevanceScore": "high")") + "' --format svg", 1,
         "relevanceScore"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Result run = render(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace tessary::host
