// Whole presentations of both activities drawn as SVG and compared with the files in golden/. Those files
// change only through scripts/update-goldens.sh (TESSARY_UPDATE_GOLDEN=1), whose diff someone reads.
#include "clock/clock_live_activity.h"
#include "recording/recording_live_activity.h"
#include "render/presentation.h"
#include "render/svg_writer.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace tessary::render {
namespace {

const foundation::Date started{787654321};

recording::RecordingContext recordingContext(recording::Phase phase,
                                             std::string noteName = "Lecture notes 12/3") {
    return {
        .attributes = {.noteName = foundation::UnicodeString(std::move(noteName)),
                       .noteID = "7F3A9C2E-5B1D-4E8F-A6C4-2D9B0E1F3A57"},
        .state = {.phase = phase,
                  .startedAt = started,
                  .statusText = "Recording in the lecture hall, second row",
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

ExpandedRegions regionsOf(const std::vector<activity::DynamicIslandExpandedRegion>& regions) {
    ExpandedRegions out;
    for (const auto& region : regions) {
        using Position = activity::DynamicIslandExpandedRegion::Position;
        (region.position == Position::leading    ? out.leading
         : region.position == Position::trailing ? out.trailing
                                                 : out.bottom) = region.content;
    }
    return out;
}

template <class Widget, class Context>
std::function<Picture()> lockScreen(Context context, double secondsIn) {
    return [=] {
        return lockScreenPicture(Widget().body().content(context), started.addingTimeInterval(secondsIn));
    };
}
template <class Widget, class Context> std::function<Picture()> expanded(Context context, double secondsIn) {
    return [=] {
        return expandedIslandPicture(regionsOf(Widget().body().dynamicIsland(context).expanded()),
                                     started.addingTimeInterval(secondsIn));
    };
}
template <class Widget, class Context> std::function<Picture()> compact(Context context, double secondsIn) {
    return [=] {
        const auto island = Widget().body().dynamicIsland(context);
        return compactIslandPicture(island.compactLeading(), island.compactTrailing(),
                                    started.addingTimeInterval(secondsIn));
    };
}
template <class Widget, class Context> std::function<Picture()> minimal(Context context, double secondsIn) {
    return [=] {
        return minimalIslandPicture(Widget().body().dynamicIsland(context).minimal(),
                                    started.addingTimeInterval(secondsIn));
    };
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
        std::function<Picture()> picture;
    } cases[] = {
        {"recording-recording-lockScreen",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::recording), 3725)},
        {"recording-saved-lockScreen", lockScreen<RecordingLiveActivity>(recordingContext(Phase::saved), 95)},
        {"recording-script-name-lockScreen",
         lockScreen<RecordingLiveActivity>(recordingContext(Phase::interrupted, "<script>alert(1)</script>"),
                                           5)},
        {"recording-recording-expanded",
         expanded<RecordingLiveActivity>(recordingContext(Phase::recording), 3725)},
        {"recording-stopped-minimal", minimal<RecordingLiveActivity>(recordingContext(Phase::stopped), 60)},
        {"clock-running-lockScreen", lockScreen<ClockLiveActivity>(clockContext(RunState::running), 42)},
        {"clock-finished-lockScreen", lockScreen<ClockLiveActivity>(clockContext(RunState::finished), 400)},
        {"clock-running-compact", compact<ClockLiveActivity>(clockContext(RunState::running), 42)},
        {"clock-paused-expanded",
         expanded<ClockLiveActivity>(clockContext(RunState::paused, started.addingTimeInterval(120)), 200)},
    };
    const bool update =
        std::getenv("TESSARY_UPDATE_GOLDEN") && std::string(std::getenv("TESSARY_UPDATE_GOLDEN")) == "1";
    for (const auto& c : cases) {
        const std::string path = std::string(TESSARY_SOURCE_DIR) + "/tests/render/golden/" + c.name + ".svg";
        const std::string svg = writeSvg(c.picture());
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
