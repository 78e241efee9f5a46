// Whole presentations of both activities drawn as SVG and compared with the files in golden/. Those files
// change only through scripts/update-goldens.sh (TESSARY_UPDATE_GOLDEN=1), whose diff someone reads.
#include "clock/clock_live_activity.h"
#include "recording/recording_live_activity.h"
#include "render/draw/presentation.h"
#include "render/draw/scene.h"
#include "render/svg/svg_writer.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace tessary::render {
namespace {

const foundation::Date started{787654321};

recording::RecordingContext
recordingContext(recording::Phase phase, std::string noteName = "Lecture notes 12/3",
                 std::string statusText = "Recording in the lecture hall, second row") {
    return {
        .attributes = {.noteName = foundation::UnicodeString(std::move(noteName)),
                       .noteID = "7F3A9C2E-5B1D-4E8F-A6C4-2D9B0E1F3A57"},
        .state = {.phase = phase,
                  .startedAt = started,
                  .statusText = foundation::UnicodeString(std::move(statusText)),
                  .stopTitle = "Stop"},
    };
}

clock::ClockContext clockContext(clock::RunState runState, std::optional<foundation::Date> pausedAt = {}) {
    return {
        .attributes = {.noteName = "Thesis/Chapter 3"},
        .state = {.mode = clock::Mode::timer,
                  .runState = runState,
                  .startedAt = started,
                  .endsAt = started.addingTimeInterval(300),
                  .pausedAt = pausedAt,
                  .title = "Tea",
                  .detail = "Green tea, 5 minutes",
                  .finishedText = "Tea is ready"},
    };
}

draw::ExpandedRegions regionsOf(const std::vector<activity::DynamicIslandExpandedRegion>& regions) {
    draw::ExpandedRegions out;
    for (const auto& region : regions) {
        using Position = activity::DynamicIslandExpandedRegion::Position;
        (region.position == Position::leading    ? out.leading
         : region.position == Position::trailing ? out.trailing
                                                 : out.bottom) = region.content;
    }
    return out;
}

template <class Widget, class Context>
std::function<draw::Picture()> lockScreen(Context context, double secondsIn,
                                          display::DisplayEnvironment display = {}) {
    return [=] {
        return draw::lockScreenPicture(Widget().body().content(context),
                                       started.addingTimeInterval(secondsIn), display);
    };
}
template <class Widget, class Context>
std::function<draw::Picture()> expanded(Context context, double secondsIn,
                                        display::DisplayEnvironment display = {}) {
    return [=] {
        return expandedIslandPicture(regionsOf(Widget().body().dynamicIsland(context).expanded()),
                                     started.addingTimeInterval(secondsIn), display);
    };
}
template <class Widget, class Context>
std::function<draw::Picture()> compact(Context context, double secondsIn,
                                       display::DisplayEnvironment display = {}) {
    return [=] {
        const auto island = Widget().body().dynamicIsland(context);
        return draw::compactIslandPicture(island.compactLeading(), island.compactTrailing(),
                                          started.addingTimeInterval(secondsIn), display);
    };
}
template <class Widget, class Context>
std::function<draw::Picture()> minimal(Context context, double secondsIn) {
    return [=] {
        return draw::minimalIslandPicture(Widget().body().dynamicIsland(context).minimal(),
                                          started.addingTimeInterval(secondsIn));
    };
}
template <class Widget, class Context>
draw::ShownActivity shown(Context context, std::optional<double> relevanceScore = std::nullopt) {
    const auto configuration = Widget().body();
    const auto island = configuration.dynamicIsland(context);
    return {.lockScreen = configuration.content(context),
            .expanded = regionsOf(island.expanded()),
            .compactLeading = island.compactLeading(),
            .compactTrailing = island.compactTrailing(),
            .minimal = island.minimal(),
            .relevanceScore = relevanceScore,
            .startedAt = context.state.startedAt};
}
std::function<draw::Picture()> scene(std::vector<draw::ShownActivity> activities, draw::Scene scene,
                                     double secondsIn, display::DisplayEnvironment display = {}) {
    return [=] {
        return scenePicture(activities, scene, started.addingTimeInterval(secondsIn), display);
    };
}

const display::DisplayEnvironment light{.appearance = display::Appearance::light};
const display::DisplayEnvironment rightToLeft{.layoutDirection = display::LayoutDirection::rightToLeft};

// A lecture recorded while a pomodoro runs, started a minute later and scored higher.
std::vector<draw::ShownActivity> recordingAndPomodoro() {
    clock::ClockContext pomodoro = clockContext(clock::RunState::running);
    pomodoro.state.mode = clock::Mode::pomodoro;
    pomodoro.state.startedAt = started.addingTimeInterval(60);
    pomodoro.state.endsAt = started.addingTimeInterval(60 + 25 * 60);
    pomodoro.state.title = "Focus";
    pomodoro.state.detail = "Pomodoro 2 of 4";
    return {shown<recording::RecordingLiveActivity>(recordingContext(recording::Phase::recording)),
            shown<clock::ClockLiveActivity>(pomodoro, 10)};
}

std::string read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST(GoldenSvgs, PresentationsDrawAsRecorded) {
    using clock::ClockLiveActivity;
    using clock::RunState;
    using recording::Phase;
    using recording::RecordingLiveActivity;
    const struct {
        const char* name;
        std::function<draw::Picture()> picture;
    } cases[] = {
        {"recording-recording-lockScreen",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::recording), 3725)},
        {"recording-saved-lockScreen", lockScreen<RecordingLiveActivity>(recordingContext(Phase::saved), 95)},
        {"recording-script-name-lockScreen",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::interrupted, "<script>alert(1)</script>"),
                                           5)},
        {"recording-arabic-lockScreen",
         lockScreen<RecordingLiveActivity>(
             recordingContext(Phase::recording, "محاضرة الفيزياء ١٢",
                              "جارٍ التسجيل في قاعة المحاضرات الكبرى، الصف الثاني بجانب النافذة"),
             65)},
        {"recording-japanese-expanded",
         expanded<RecordingLiveActivity>(recordingContext(Phase::recording, "卒業論文の第三章を書く時間です"),
                                         65)},
        {"recording-emoji-lockScreen",
         lockScreen<RecordingLiveActivity>(
             recordingContext(Phase::recording, "Team sync 🎙️🚀",
                              "Recording in room 4B 👩🏽‍💻 with the 🇯🇵 team"),
             65)},
        {"recording-recording-expanded",
         expanded<RecordingLiveActivity>(recordingContext(Phase::recording), 3725)},
        {"recording-stopped-minimal", minimal<RecordingLiveActivity>(recordingContext(Phase::stopped), 60)},
        {"clock-running-lockScreen", lockScreen<ClockLiveActivity>(clockContext(RunState::running), 42)},
        {"clock-finished-lockScreen", lockScreen<ClockLiveActivity>(clockContext(RunState::finished), 400)},
        {"clock-running-compact", compact<ClockLiveActivity>(clockContext(RunState::running), 42)},
        {"clock-paused-expanded",
         expanded<ClockLiveActivity>(clockContext(RunState::paused, started.addingTimeInterval(120)), 200)},
        // The same activities in other display environments.
        {"recording-recording-lockScreen-light",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::recording), 3725, light)},
        {"clock-running-lockScreen-alwaysOn",
         lockScreen<ClockLiveActivity>(clockContext(RunState::running), 42, {.luminanceReduced = true})},
        {"recording-recording-lockScreen-accessibility3",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::recording), 3725,
                                           {.textSize = display::ContentSizeCategory::accessibility3})},
        {"recording-recording-lockScreen-rightToLeft",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::recording), 3725, rightToLeft)},
        {"recording-recording-expanded-rightToLeft",
         expanded<RecordingLiveActivity>(recordingContext(Phase::recording), 3725, rightToLeft)},
        {"clock-running-compact-phone430",
         compact<ClockLiveActivity>(clockContext(RunState::running), 42,
                                    {.device = display::DeviceClass::phone430})},
        {"recording-recording-expanded-phone430",
         expanded<RecordingLiveActivity>(recordingContext(Phase::recording), 3725,
                                         {.device = display::DeviceClass::phone430})},
        // Other devices, and two activities at once.
        {"clock-running-watch",
         scene({shown<ClockLiveActivity>(clockContext(RunState::running))}, draw::Scene::watch, 42)},
        {"recording-recording-carPlay",
         scene({shown<RecordingLiveActivity>(recordingContext(Phase::recording))}, draw::Scene::carPlay,
               3725)},
        {"recording-recording-standBy-night",
         scene({shown<RecordingLiveActivity>(recordingContext(Phase::recording))}, draw::Scene::standBy, 3725,
               {.luminanceReduced = true})},
        {"recording-and-pomodoro-island", scene(recordingAndPomodoro(), draw::Scene::island, 330)},
        {"recording-and-pomodoro-lockScreen", scene(recordingAndPomodoro(), draw::Scene::lockScreen, 330)},
    };
    const bool update =
        std::getenv("TESSARY_UPDATE_GOLDEN") && std::string(std::getenv("TESSARY_UPDATE_GOLDEN")) == "1";
    for (const auto& c : cases) {
        const std::string path =
            std::string(TESSARY_SOURCE_DIR) + "/tests/render/svg/golden/" + c.name + ".svg";
        // Without the faces' subsets, whose bytes follow the font files (SvgWriter's tests cover them).
        const std::string svg = svg::writeSvg(c.picture(), {.embedFaces = false});
        if (update) {
            std::ofstream(path, std::ios::binary) << svg;
            continue;
        }
        EXPECT_EQ(svg, read(path)) << c.name << ": differs from " << path
                                   << " (scripts/update-goldens.sh rewrites it; read the diff)";
    }
}

} // namespace
} // namespace tessary::render
