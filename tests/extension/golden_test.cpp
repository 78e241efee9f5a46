// The JSON dump of every presentation of a few representative contexts, compared with the files in
// golden/. Run scripts/update-goldens.sh to rewrite them, and read the diff before committing.
#include "clock/clock_live_activity.h"
#include "contexts.h"
#include "platform/ui/view_json.h"
#include "recording/recording_live_activity.h"
#include "view_search.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace tessary::testing {
namespace {

using clock::Mode;
using clock::RunState;
using recording::Phase;
using Views = std::array<ui::View, 7>;

// The moment at which the timer texts of the dumps are resolved.
const foundation::Date dumpMoment = at(95.25);

// The compact JSON, one member or element per line, two spaces per level, so that a diff is readable.
std::string indented(std::string_view json) {
    std::string out;
    int depth = 0;
    bool inString = false;
    const auto newline = [&] {
        out += '\n' + std::string(2 * static_cast<std::size_t>(depth), ' ');
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\')
                out += json[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            out += c;
            break;
        case '{':
        case '[':
            out += c;
            if (i + 1 < json.size() && (json[i + 1] == '}' || json[i + 1] == ']')) {
                out += json[++i];
            } else {
                ++depth;
                newline();
            }
            break;
        case '}':
        case ']':
            --depth;
            newline();
            out += c;
            break;
        case ',':
            out += c;
            newline();
            break;
        case ':':
            out += ": ";
            break;
        default:
            out += c;
        }
    }
    return out + '\n';
}

struct GoldenContext {
    std::string_view name;
    std::function<Views()> build;
};

const GoldenContext goldenContexts[] = {
    {"recording-recording",
     [] {
         return buildPresentations(recording::RecordingLiveActivity(), recordingContext(Phase::recording));
     }},
    {"recording-stopped",
     [] {
         return buildPresentations(recording::RecordingLiveActivity(),
                                   recordingContext(Phase::stopped, at(754.5)));
     }},
    {"clock-running-timer",
     [] {
         return buildPresentations(clock::ClockLiveActivity(),
                                   clockContext({.mode = Mode::timer, .endsAt = at(300)}));
     }},
    {"clock-paused",
     [] {
         return buildPresentations(clock::ClockLiveActivity(), clockContext({.mode = Mode::stopwatch,
                                                                             .runState = RunState::paused,
                                                                             .endsAt = at(1500),
                                                                             .pausedAt = at(420),
                                                                             .detail = ""}));
     }},
    {"clock-finished",
     [] {
         return buildPresentations(clock::ClockLiveActivity(),
                                   clockContext({.mode = Mode::pomodoro, .runState = RunState::finished}));
     }},
};

bool updating() {
    const char* flag = std::getenv("TESSARY_UPDATE_GOLDEN");
    return flag && std::string_view(flag) == "1";
}

std::string goldenPath(std::string_view context, activity::Presentation presentation) {
    return std::string(TESSARY_SOURCE_DIR) + "/tests/extension/golden/" + std::string(context) + "-"
           + std::string(activity::presentationName(presentation)) + ".json";
}

// Where two texts first differ, as "line N: expected ... / actual ...".
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "no difference";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(line) + ":\n  golden: " + (moreA ? lineA : "<end>")
                   + "\n  now:    " + (moreB ? lineB : "<end>");
    }
}

TEST(GoldenDumps, EveryPresentationMatchesItsFile) {
    for (const auto& context : goldenContexts) {
        const Views views = context.build();
        for (auto presentation : activity::allPresentations) {
            const std::string path = goldenPath(context.name, presentation);
            SCOPED_TRACE(path);
            const std::string dump =
                indented(ui::viewJson(views[static_cast<std::size_t>(presentation)], dumpMoment));
            if (updating()) {
                std::ofstream(path, std::ios::binary) << dump;
                continue;
            }
            std::ifstream file(path, std::ios::binary);
            ASSERT_TRUE(file) << "missing golden file; run scripts/update-goldens.sh and read the diff";
            const std::string golden{std::istreambuf_iterator<char>(file), {}};
            EXPECT_TRUE(golden == dump) << firstDifference(golden, dump)
                                        << "\nif the change is intended, run scripts/update-goldens.sh";
        }
    }
}

} // namespace
} // namespace tessary::testing
