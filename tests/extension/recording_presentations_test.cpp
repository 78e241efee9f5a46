#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "components/system_clock.h"
#include "contexts.h"
#include "place_checks.h"
#include "recording/elapsed_time.h"
#include "recording/phase_glyph.h"
#include "recording/recording_live_activity.h"
#include "recording/recording_lock_screen_view.h"
#include "recording/recording_rules.h"
#include "recording/status_line.h"
#include "recording/stop_button.h"
#include "view_search.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tessary::testing {
namespace {

using activity::Presentation;
using components::AppIconBadge;
using components::SystemClock;
using recording::Phase;
using ui::Color;
using Views = std::array<ui::View, 7>;
namespace modifier = ui::modifier;

Views recordingPresentations(const recording::RecordingContext& context) {
    return buildPresentations(recording::RecordingLiveActivity(), context);
}

struct PhaseRow {
    Phase phase;
    bool glows;             // lock screen and expanded badges; the compact badge never glows
    bool showsStopButton;   // lock screen and expanded bottom
    std::string_view glyph; // minimal
};

const PhaseRow phaseRows[] = {
    {Phase::recording, true, true, "waveform"},
    {Phase::interrupted, false, false, "pause.fill"},
    {Phase::stopped, false, false, "stop.fill"},
    {Phase::saved, false, false, "checkmark.circle.fill"},
};

struct BadgePlace {
    Presentation presentation;
    double size;
    bool glowsWhileRecording;
};

const BadgePlace badgePlaces[] = {
    {Presentation::lockScreen, 46, true},
    {Presentation::expandedLeading, 34, true},
    {Presentation::compactLeading, 20, false},
};

TEST(RecordingPresentations, BadgeSizeTintAndGlowPerPhase) {
    for (const auto& row : phaseRows) {
        SCOPED_TRACE(foundation::rawValue(row.phase));
        const Views views = recordingPresentations(recordingContext(row.phase));
        for (const auto& place : badgePlaces) {
            SCOPED_TRACE(activity::presentationName(place.presentation));
            const auto badges = appViews<AppIconBadge>(presentation(views, place.presentation));
            ASSERT_EQ(badges.size(), 1u);
            EXPECT_EQ(badges[0].size, place.size);
            EXPECT_EQ(badges[0].tint, recording::phaseColor(row.phase));
            EXPECT_EQ(badges[0].glowing, row.glows && place.glowsWhileRecording);
        }
        for (Presentation other : {Presentation::expandedTrailing, Presentation::expandedBottom,
                                   Presentation::compactTrailing, Presentation::minimal})
            EXPECT_TRUE(appViews<AppIconBadge>(presentation(views, other)).empty());
    }
}

TEST(RecordingPresentations, StopButtonOnlyWhileRecording) {
    for (const auto& row : phaseRows) {
        SCOPED_TRACE(foundation::rawValue(row.phase));
        const Views views = recordingPresentations(recordingContext(row.phase));
        for (Presentation place : {Presentation::lockScreen, Presentation::expandedBottom}) {
            SCOPED_TRACE(activity::presentationName(place));
            const auto buttons = appViews<recording::StopButton>(presentation(views, place));
            ASSERT_EQ(buttons.size(), row.showsStopButton ? 1u : 0u);
            if (row.showsStopButton) {
                EXPECT_EQ(buttons[0].title, "Stop");
            }
        }
        // Without the button the containers hold their other children alone, with no empty slot.
        const auto columns = nodesOf<ui::VStackNode>(presentation(views, Presentation::lockScreen));
        const auto bottom = nodesOf<ui::VStackNode>(presentation(views, Presentation::expandedBottom));
        ASSERT_FALSE(bottom.empty());
        EXPECT_EQ(bottom[0]->children.size(), row.showsStopButton ? 2u : 1u);
        ASSERT_EQ(columns.size(), 2u);
        EXPECT_EQ(columns[1]->children.size(), row.showsStopButton ? 2u : 1u);
    }
}

TEST(RecordingPresentations, MinimalIsThePhaseGlyphAlone) {
    for (const auto& row : phaseRows) {
        SCOPED_TRACE(foundation::rawValue(row.phase));
        const Views views = recordingPresentations(recordingContext(row.phase));
        const ui::View& minimal = presentation(views, Presentation::minimal);
        EXPECT_EQ(minimal, ui::View(recording::PhaseGlyph{row.phase}));
        EXPECT_EQ(systemImageNames(minimal), std::vector<std::string>{std::string(row.glyph)});
    }
}

TEST(RecordingPresentations, StaleFlagChangesNothing) {
    for (const auto& row : phaseRows) {
        SCOPED_TRACE(foundation::rawValue(row.phase));
        const Views fresh = recordingPresentations(recordingContext(row.phase, at(60), false));
        const Views stale = recordingPresentations(recordingContext(row.phase, at(60), true));
        // The lock-screen view carries its context, stale flag included; what it shows must not differ.
        EXPECT_NE(fresh[0], stale[0]);
        EXPECT_EQ(bodyOf<recording::RecordingLockScreenView>(fresh[0]),
                  bodyOf<recording::RecordingLockScreenView>(stale[0]));
        for (std::size_t i = 1; i < fresh.size(); ++i)
            EXPECT_EQ(fresh[i], stale[i]) << i;
    }
}

TEST(RecordingPresentations, ExpandedRegionsInOrderWithPriorityZero) {
    const auto island =
        recording::RecordingLiveActivity().body().dynamicIsland(recordingContext(Phase::recording));
    const auto regions = island.expanded();
    using Position = activity::DynamicIslandExpandedRegion::Position;
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].position, Position::leading);
    EXPECT_EQ(regions[1].position, Position::trailing);
    EXPECT_EQ(regions[2].position, Position::bottom);
    for (const auto& region : regions)
        EXPECT_EQ(region.priority, 0);
}

TEST(RecordingPresentations, LockScreenCarriesTheActivityTints) {
    const Views views = recordingPresentations(recordingContext(Phase::stopped));
    const Peeled lock = peel(presentation(views, Presentation::lockScreen));
    EXPECT_EQ(lock.names(), (std::vector<std::string_view>{"activitySystemActionForegroundColor",
                                                           "activityBackgroundTint"}));
    EXPECT_EQ(lock.first<modifier::ActivitySystemActionForegroundColor>().color, Color::white);
    EXPECT_EQ(lock.first<modifier::ActivityBackgroundTint>().color, Color::sRGB(0.10, 0.10, 0.11, 1.0));
    EXPECT_EQ(std::get<ui::AppViewNode>(lock.core->value).name, "RecordingLockScreenView");
}

// Where the elapsed time is shown, with the modifiers each place sets, outermost first.
struct ElapsedTimePlace {
    Presentation presentation;
    std::vector<std::string_view> modifiers;
};

TEST(RecordingPresentations, ElapsedTimeIsStyledByEachPlace) {
    const ElapsedTimePlace places[] = {
        {Presentation::lockScreen,
         {"frame", "minimumScaleFactor", "lineLimit", "foregroundStyle", "monospacedDigit", "font"}},
        {Presentation::expandedTrailing,
         {"padding", "lineLimit", "foregroundStyle", "monospacedDigit", "font"}},
        {Presentation::compactTrailing, {"frame", "font"}},
    };
    const auto rounded = [](ui::Font::TextStyle style) {
        return ui::Font::system(style, ui::Font::Design::rounded).withWeight(ui::Font::Weight::semibold);
    };
    const Views views = recordingPresentations(recordingContext(Phase::recording));
    for (const auto& place : places) {
        SCOPED_TRACE(activity::presentationName(place.presentation));
        const ui::View& view = presentation(views, place.presentation);
        // The elapsed time with its modifiers: the time column's first child on the lock screen, the
        // whole presentation elsewhere.
        const ui::View placed = place.presentation == Presentation::lockScreen
                                    ? nodesOf<ui::VStackNode>(view).at(1)->children.at(0)
                                    : view;
        const Peeled peeled = peel(placed);
        EXPECT_EQ(peeled.names(), place.modifiers);
        EXPECT_EQ(std::get<ui::AppViewNode>(peeled.core->value).name, "ElapsedTime");
        switch (place.presentation) {
        case Presentation::lockScreen:
            EXPECT_EQ(peeled.first<modifier::FontModifier>().font, rounded(ui::Font::TextStyle::title2));
            EXPECT_EQ(peeled.first<modifier::Frame>(),
                      (ui::View::FrameArguments{.width = 96, .alignment = ui::Alignment::trailing}));
            EXPECT_EQ(peeled.first<modifier::MinimumScaleFactor>().factor, 0.6);
            EXPECT_EQ(peeled.first<modifier::LineLimit>().lines, 1);
            break;
        case Presentation::expandedTrailing:
            EXPECT_EQ(peeled.first<modifier::FontModifier>().font, rounded(ui::Font::TextStyle::title3));
            EXPECT_EQ(peeled.first<modifier::Padding>(), (modifier::Padding{ui::EdgeSet::trailing, 4}));
            EXPECT_EQ(peeled.first<modifier::LineLimit>().lines, 1);
            break;
        default:
            EXPECT_EQ(peeled.first<modifier::FontModifier>().font, ui::Font::caption.withMonospacedDigit());
            EXPECT_EQ(peeled.first<modifier::Frame>(), (ui::View::FrameArguments{.maxWidth = 54}));
        }
    }
}

TEST(RecordingPresentations, TextsAreStyledByEachPlace) {
    const Color secondary = components::secondaryTextColor();
    const ui::Font semibold = ui::Font::subheadline.withWeight(ui::Font::Weight::semibold);
    const std::string_view noteName = "Lecture notes 12/3";
    const std::string_view status = "Recording in the lecture hall, second row";
    const TextPlace places[] = {
        {Presentation::lockScreen, noteName, ui::Font::headline, Color::white, 1},
        {Presentation::lockScreen, status, ui::Font::caption, secondary, 2},
        {Presentation::expandedBottom, noteName, semibold, Color::white, 1},
        {Presentation::expandedBottom, status, ui::Font::caption, secondary, 2},
    };
    const Views views = recordingPresentations(recordingContext(Phase::recording));
    expectTextStyles(views, places);
}

TEST(RecordingPresentations, PlacesKeepTheirPaddingAndSpacing) {
    using ui::EdgeSet;
    // The stop button's row is the last stack of the lock screen and of the expanded bottom.
    const SpacingPlace places[] = {
        {Presentation::lockScreen, {{EdgeSet::vertical, 16}, {EdgeSet::horizontal, 16}}, {13, 3, 5, 6, 5}},
        {Presentation::expandedLeading, {{EdgeSet::leading, 4}}, {}},
        {Presentation::expandedTrailing, {{EdgeSet::trailing, 4}}, {}},
        {Presentation::expandedBottom, {{EdgeSet::top, 4}}, {10, 3, 5, 5}},
    };
    const Views views = recordingPresentations(recordingContext(Phase::recording));
    expectPaddingAndSpacing<recording::RecordingLockScreenView>(views, places);
}

struct ElapsedRow {
    std::string_view name;
    Phase phase;
    std::optional<foundation::Date> clockStoppedAt;
};

TEST(RecordingPresentations, ElapsedTimeCountsUpTwelveHoursFromTheStartAndStopsAtTheStopTime) {
    const ElapsedRow rows[] = {
        {"recording", Phase::recording, std::nullopt},
        {"stopped one minute in", Phase::stopped, at(60)},
        {"saved without a stop time keeps counting", Phase::saved, std::nullopt},
        {"interrupted, stopped at the start", Phase::interrupted, at(0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Views views = recordingPresentations(recordingContext(row.phase, row.clockStoppedAt));
        const SystemClock expected{
            .range = {start, at(43200)}, .countsDown = false, .pausedAt = row.clockStoppedAt};
        for (Presentation place :
             {Presentation::lockScreen, Presentation::expandedTrailing, Presentation::compactTrailing}) {
            SCOPED_TRACE(activity::presentationName(place));
            const auto clocks = appViews<SystemClock>(presentation(views, place));
            ASSERT_EQ(clocks.size(), 1u);
            EXPECT_EQ(clocks[0].range, expected.range);
            EXPECT_EQ(clocks[0].countsDown, expected.countsDown);
            EXPECT_EQ(clocks[0].pausedAt, expected.pausedAt);
            const auto timers = nodesOf<ui::TextNode>(bodyOf<SystemClock>(presentation(views, place)));
            ASSERT_EQ(timers.size(), 1u);
            EXPECT_TRUE(std::get<ui::TextNode::Timer>(timers[0]->content).showsHours);
        }
    }
}

TEST(RecordingPresentations, ElapsedTimeFormsNoRangeFromAStartThatIsNotFinite) {
    for (double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
        auto state = recordingContext(Phase::recording).state;
        state.startedAt = foundation::Date(seconds);
        const auto clocks = appViews<SystemClock>(recording::ElapsedTime{state});
        ASSERT_EQ(clocks.size(), 1u);
        EXPECT_TRUE(std::isfinite(clocks[0].range.lowerBound.timeIntervalSinceReferenceDate()));
        EXPECT_EQ(clocks[0].range.lowerBound, clocks[0].range.upperBound);
    }
}

TEST(RecordingPresentations, RecordTextsAreShownVerbatim) {
    auto context = recordingContext(Phase::recording);
    context.attributes.noteName = "Stop Recording"; // a localization key, yet shown as it stands
    context.state.statusText = "";
    context.state.stopTitle = "—";
    const Views views = recordingPresentations(context);
    for (const auto& view : views)
        EXPECT_TRUE(localizedTexts(view).empty());
    const auto lockTexts = verbatimTexts(presentation(views, Presentation::lockScreen));
    EXPECT_EQ(lockTexts, (std::vector<std::string>{"Stop Recording", "", "—"}));
    EXPECT_EQ(verbatimTexts(presentation(views, Presentation::expandedBottom)), lockTexts);
    EXPECT_EQ(systemImageNames(presentation(views, Presentation::lockScreen)),
              (std::vector<std::string>{"waveform", "stop.fill"}));
}

TEST(RecordingPresentations, NoteIdIsShownNowhere) {
    const Views views = recordingPresentations(recordingContext(Phase::recording));
    for (const auto& view : views)
        for (const auto& text : verbatimTexts(view))
            EXPECT_EQ(text.find("7F3A9C2E"), std::string::npos);
}

} // namespace
} // namespace tessary::testing
