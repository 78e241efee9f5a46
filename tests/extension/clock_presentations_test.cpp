#include "clock/clock_live_activity.h"
#include "clock/clock_lock_screen_view.h"
#include "clock/clock_readout.h"
#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "components/system_clock.h"
#include "contexts.h"
#include "place_checks.h"
#include "view_search.h"

#include <gtest/gtest.h>

namespace tessary::testing {
namespace {

using activity::Presentation;
using clock::Mode;
using clock::RunState;
using components::AppIconBadge;
using components::SystemClock;
using ui::Color;
using Views = std::array<ui::View, 7>;
namespace modifier = ui::modifier;

Views clockPresentations(const clock::ClockContext& context) {
    return buildPresentations(clock::ClockLiveActivity(), context);
}

const Color timerBlue = Color::sRGB(0.25, 0.62, 1.0, 1.0);
const Color stopwatchGreen = Color::sRGB(0.35, 0.8, 0.55, 1.0);
const Color pomodoroRed = Color::sRGB(1.0, 0.45, 0.3, 1.0);

// What a readout shows: the em dash, or a system clock with these arguments.
struct Readout {
    bool emDash = false;
    foundation::ClosedDateRange range{};
    bool countsDown = false;
    std::optional<foundation::Date> pausedAt;
};

struct ClockRow {
    std::string_view name;
    ClockSetup setup;
    Color tint;
    bool glows; // lock screen and expanded; the compact badge never glows
    std::string_view symbol;
    std::string_view subtitle;
    Readout readout;
};

const Readout dash{.emDash = true};
Readout countingUp(std::optional<foundation::Date> pausedAt = std::nullopt) {
    return {.range = {start, at(43200)}, .countsDown = false, .pausedAt = pausedAt};
}
Readout countingDown(double seconds, std::optional<foundation::Date> pausedAt = std::nullopt) {
    return {.range = {start, at(seconds)}, .countsDown = true, .pausedAt = pausedAt};
}

const ClockRow clockRows[] = {
    {"running timer, ten minutes",
     {.mode = Mode::timer, .endsAt = at(600)},
     timerBlue,
     true,
     "timer",
     "Green tea, 5 minutes",
     countingDown(600)},
    {"running timer without end counts up",
     {.mode = Mode::timer},
     timerBlue,
     true,
     "timer",
     "Green tea, 5 minutes",
     countingUp()},
    {"running stopwatch with a later end counts down",
     {.mode = Mode::stopwatch, .endsAt = at(90)},
     stopwatchGreen,
     true,
     "stopwatch",
     "Green tea, 5 minutes",
     countingDown(90)},
    {"end equal to start counts up",
     {.mode = Mode::pomodoro, .endsAt = at(0)},
     pomodoroRed,
     true,
     "brain.head.profile",
     "Green tea, 5 minutes",
     countingUp()},
    {"end before start counts up",
     {.mode = Mode::pomodoro, .endsAt = at(-60)},
     pomodoroRed,
     true,
     "brain.head.profile",
     "Green tea, 5 minutes",
     countingUp()},
    {"running with a pause date stands still in its mode's colours",
     {.mode = Mode::timer, .endsAt = at(600), .pausedAt = at(420)},
     timerBlue,
     true,
     "timer",
     "Green tea, 5 minutes",
     countingDown(600, at(420))},
    {"running, no end, stale: not finished",
     {.mode = Mode::stopwatch, .isStale = true},
     stopwatchGreen,
     true,
     "stopwatch",
     "Green tea, 5 minutes",
     countingUp()},
    {"running with empty detail repeats the title",
     {.mode = Mode::timer, .detail = ""},
     timerBlue,
     true,
     "timer",
     "Tea",
     countingUp()},
    {"paused stopwatch with pause date",
     {.mode = Mode::stopwatch, .runState = RunState::paused, .endsAt = at(1500), .pausedAt = at(420)},
     Color::orange,
     false,
     "pause.fill",
     "Green tea, 5 minutes",
     countingDown(1500, at(420))},
    {"paused without pause date keeps moving",
     {.mode = Mode::timer, .runState = RunState::paused},
     Color::orange,
     false,
     "pause.fill",
     "Green tea, 5 minutes",
     countingUp()},
    {"paused with empty detail",
     {.runState = RunState::paused, .detail = ""},
     Color::orange,
     false,
     "pause.fill",
     "Tea",
     countingUp()},
    {"finished pomodoro with future end and pause date",
     {.mode = Mode::pomodoro, .runState = RunState::finished, .endsAt = at(3600), .pausedAt = at(60)},
     Color::green,
     false,
     "checkmark.circle.fill",
     "Tea is ready",
     dash},
    {"running timer with end, stale: finished",
     {.mode = Mode::timer, .endsAt = at(300), .isStale = true},
     Color::green,
     false,
     "checkmark.circle.fill",
     "Tea is ready",
     dash},
    {"paused with end, stale: finished",
     {.mode = Mode::stopwatch, .runState = RunState::paused, .endsAt = at(300), .isStale = true},
     Color::green,
     false,
     "checkmark.circle.fill",
     "Tea is ready",
     dash},
};

struct BadgePlace {
    Presentation presentation;
    double size;
    bool mayGlow;
};

TEST(ClockPresentations, BadgesFollowTheClockColourAndGlowOnlyWhileRunning) {
    const BadgePlace places[] = {
        {Presentation::lockScreen, 46, true},
        {Presentation::expandedLeading, 34, true},
        {Presentation::compactLeading, 20, false},
    };
    for (const auto& row : clockRows) {
        SCOPED_TRACE(row.name);
        const Views views = clockPresentations(clockContext(row.setup));
        for (const auto& place : places) {
            SCOPED_TRACE(activity::presentationName(place.presentation));
            const auto badges = appViews<AppIconBadge>(presentation(views, place.presentation));
            ASSERT_EQ(badges.size(), 1u);
            EXPECT_EQ(badges[0].size, place.size);
            EXPECT_EQ(badges[0].tint, row.tint);
            EXPECT_EQ(badges[0].glowing, row.glows && place.mayGlow);
        }
    }
}

TEST(ClockPresentations, MinimalIsTheBareSymbolInTheClockColour) {
    for (const auto& row : clockRows) {
        SCOPED_TRACE(row.name);
        const Views views = clockPresentations(clockContext(row.setup));
        const Peeled minimal = peel(presentation(views, Presentation::minimal));
        EXPECT_EQ(minimal.names(), std::vector<std::string_view>{"foregroundStyle"});
        EXPECT_EQ(minimal.first<modifier::ForegroundStyle>().color, row.tint);
        const auto& image = std::get<ui::ImageNode>(minimal.core->value);
        EXPECT_EQ(std::get<ui::ImageNode::SystemName>(image.source).name, row.symbol);
    }
}

TEST(ClockPresentations, LockScreenShowsSymbolAndSubtitleUnderTheTitle) {
    for (const auto& row : clockRows) {
        SCOPED_TRACE(row.name);
        const Views views = clockPresentations(clockContext(row.setup));
        const ui::View& lock = presentation(views, Presentation::lockScreen);
        EXPECT_EQ(systemImageNames(lock), std::vector<std::string>{std::string(row.symbol)});
        EXPECT_EQ(verbatimTexts(lock), (std::vector<std::string>{"Tea", std::string(row.subtitle)}));
        // The symbol's own colour is the clock colour too.
        const auto rows = nodesOf<ui::HStackNode>(bodyOf<clock::ClockLockScreenView>(lock));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(peel(rows[1]->children.at(0)).first<modifier::ForegroundStyle>().color, row.tint);
    }
}

TEST(ClockPresentations, ReadoutInEveryPlaceThatShowsIt) {
    for (const auto& row : clockRows) {
        SCOPED_TRACE(row.name);
        const Views views = clockPresentations(clockContext(row.setup));
        for (Presentation place :
             {Presentation::lockScreen, Presentation::expandedTrailing, Presentation::compactTrailing}) {
            SCOPED_TRACE(activity::presentationName(place));
            const ui::View readout = bodyOf<clock::ClockReadout>(presentation(views, place));
            const auto clocks = appViews<SystemClock>(readout);
            if (row.readout.emDash) {
                EXPECT_TRUE(clocks.empty());
                const auto& text = std::get<ui::TextNode>(readout.node().value);
                const auto& localized = std::get<ui::TextNode::Localized>(text.content);
                EXPECT_EQ(localized.key, "—");
                EXPECT_EQ(localized.resolved, "—");
            } else {
                ASSERT_EQ(clocks.size(), 1u);
                EXPECT_EQ(readout, ui::View(clocks[0])); // the clock is the readout, with nothing around it
                EXPECT_EQ(clocks[0].range, row.readout.range);
                EXPECT_EQ(clocks[0].countsDown, row.readout.countsDown);
                EXPECT_EQ(clocks[0].pausedAt, row.readout.pausedAt);
            }
        }
        EXPECT_TRUE(appViews<clock::ClockReadout>(presentation(views, Presentation::expandedBottom)).empty());
    }
}

TEST(ClockPresentations, ReadoutIsStyledByEachPlace) {
    const auto rounded = [](ui::Font::TextStyle style) {
        return ui::Font::system(style, ui::Font::Design::rounded).withWeight(ui::Font::Weight::semibold);
    };
    const Views views = clockPresentations(clockContext({.endsAt = at(600)}));
    const auto& lockRow = std::get<ui::HStackNode>(
        peel(bodyOf<clock::ClockLockScreenView>(presentation(views, Presentation::lockScreen))).core->value);
    const Peeled lock = peel(lockRow.children.at(2));
    EXPECT_EQ(lock.names(), (std::vector<std::string_view>{"frame", "minimumScaleFactor", "lineLimit",
                                                           "foregroundStyle", "monospacedDigit", "font"}));
    EXPECT_EQ(lock.first<modifier::FontModifier>().font, rounded(ui::Font::TextStyle::title2));
    EXPECT_EQ(lock.first<modifier::MinimumScaleFactor>().factor, 0.6);
    EXPECT_EQ(lock.first<modifier::LineLimit>().lines, 1);
    EXPECT_EQ(lock.first<modifier::Frame>(),
              (ui::View::FrameArguments{.width = 96, .alignment = ui::Alignment::trailing}));

    const Peeled expanded = peel(presentation(views, Presentation::expandedTrailing));
    EXPECT_EQ(expanded.names(), (std::vector<std::string_view>{"padding", "lineLimit", "foregroundStyle",
                                                               "monospacedDigit", "font"}));
    EXPECT_EQ(expanded.first<modifier::FontModifier>().font, rounded(ui::Font::TextStyle::title3));
    EXPECT_EQ(expanded.first<modifier::LineLimit>().lines, 1);

    const Peeled compact = peel(presentation(views, Presentation::compactTrailing));
    EXPECT_EQ(compact.names(), (std::vector<std::string_view>{"frame", "foregroundStyle", "font"}));
    EXPECT_EQ(compact.first<modifier::FontModifier>().font, ui::Font::caption.withMonospacedDigit());
    EXPECT_EQ(compact.first<modifier::ForegroundStyle>().color, Color::white);
    EXPECT_EQ(compact.first<modifier::Frame>(), (ui::View::FrameArguments{.maxWidth = 54}));
}

TEST(ClockPresentations, TextsAreStyledByEachPlace) {
    const Color secondary = components::secondaryTextColor();
    const ui::Font semibold = ui::Font::subheadline.withWeight(ui::Font::Weight::semibold);
    const TextPlace places[] = {
        {Presentation::lockScreen, "Tea", ui::Font::headline, Color::white, 1},
        {Presentation::lockScreen, "Green tea, 5 minutes", ui::Font::caption, secondary, 2},
        {Presentation::expandedBottom, "Tea", semibold, Color::white, 1},
        {Presentation::expandedBottom, "Green tea, 5 minutes", ui::Font::caption, secondary, 1},
    };
    const Views views = clockPresentations(clockContext({}));
    expectTextStyles(views, places);
}

TEST(ClockPresentations, PlacesKeepTheirPaddingAndSpacing) {
    using ui::EdgeSet;
    const SpacingPlace places[] = {
        {Presentation::lockScreen, {{EdgeSet::vertical, 16}, {EdgeSet::horizontal, 16}}, {13, 3, 5}},
        {Presentation::expandedLeading, {{EdgeSet::leading, 4}}, {}},
        {Presentation::expandedTrailing, {{EdgeSet::trailing, 4}}, {}},
        {Presentation::expandedBottom, {{EdgeSet::top, 4}}, {3}},
    };
    const Views views = clockPresentations(clockContext({.endsAt = at(600)}));
    expectPaddingAndSpacing<clock::ClockLockScreenView>(views, places);
}

TEST(ClockPresentations, ExpandedBottomShowsTitleAndDetailWhateverTheState) {
    struct Row {
        std::string_view name;
        ClockSetup setup;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"running", {}, {"Tea", "Green tea, 5 minutes"}},
        {"finished", {.runState = RunState::finished}, {"Tea", "Green tea, 5 minutes"}},
        {"finished by staleness", {.endsAt = at(300), .isStale = true}, {"Tea", "Green tea, 5 minutes"}},
        {"empty detail", {.detail = ""}, {"Tea"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Views views = clockPresentations(clockContext(row.setup));
        const ui::View& bottom = presentation(views, Presentation::expandedBottom);
        EXPECT_EQ(verbatimTexts(bottom), row.texts);
        const Peeled peeled = peel(bottom);
        EXPECT_EQ(peeled.names(), (std::vector<std::string_view>{"padding", "frame"}));
        EXPECT_EQ(std::get<ui::VStackNode>(peeled.core->value).children.size(), row.texts.size());
    }
}

TEST(ClockPresentations, NoteNameAndFinishedTextStayOffTheDynamicIsland) {
    auto context = clockContext({.runState = RunState::finished});
    context.attributes.noteName = "A note name nobody shows";
    const Views views = clockPresentations(context);
    for (std::size_t i = 0; i < views.size(); ++i) {
        for (const auto& text : verbatimTexts(views[i])) {
            EXPECT_NE(text, "A note name nobody shows") << i;
            if (i != 0) {
                EXPECT_NE(text, "Tea is ready") << i;
            }
        }
    }
}

TEST(ClockPresentations, ExpandedRegionsInOrderWithPriorityZero) {
    const auto regions = clock::ClockLiveActivity().body().dynamicIsland(clockContext({})).expanded();
    using Position = activity::DynamicIslandExpandedRegion::Position;
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].position, Position::leading);
    EXPECT_EQ(regions[1].position, Position::trailing);
    EXPECT_EQ(regions[2].position, Position::bottom);
    for (const auto& region : regions)
        EXPECT_EQ(region.priority, 0);
}

} // namespace
} // namespace tessary::testing
