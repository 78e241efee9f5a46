#include "clock/clock_lock_screen_view.h"
#include "clock/clock_rules.h"
#include "contexts.h"
#include "recording/phase_glyph.h"
#include "recording/recording_rules.h"
#include "recording/status_line.h"
#include "view_search.h"

#include <gtest/gtest.h>

namespace tessary::testing {
namespace {

using clock::Mode;
using clock::RunState;
using recording::Phase;
using ui::Color;

struct PhaseRow {
    Phase phase;
    std::string_view symbol;
    Color color;
    bool glows;
    bool showsStopButton;
};

const PhaseRow phaseRows[] = {
    {Phase::recording, "waveform", Color::sRGB(1.0, 0.27, 0.23, 1.0), true, true},
    {Phase::interrupted, "pause.fill", Color::orange, false, false},
    {Phase::stopped, "stop.fill", Color::sRGBWhite(0.72, 1.0), false, false},
    {Phase::saved, "checkmark.circle.fill", Color::green, false, false},
};

TEST(RecordingRules, EveryPhaseHasItsSymbolColourGlowAndStopButtonWhereverTheClockStands) {
    for (const auto& row : phaseRows) {
        for (const auto clockStoppedAt : {std::optional<foundation::Date>(), std::optional(at(90))}) {
            SCOPED_TRACE(std::string(foundation::rawValue(row.phase))
                         + (clockStoppedAt ? ", clock stopped" : ""));
            const auto state = recordingContext(row.phase, clockStoppedAt).state;
            EXPECT_EQ(recording::phaseSymbol(row.phase), row.symbol);
            EXPECT_EQ(recording::phaseColor(row.phase), row.color);
            EXPECT_EQ(recording::recordingBadgeGlows(state), row.glows);
            EXPECT_EQ(recording::showsStopButton(state), row.showsStopButton);
            EXPECT_EQ(recording::elapsedTimeStopsAt(state), clockStoppedAt);
        }
    }
}

TEST(RecordingRules, GlyphAndStatusLineShowTheSameSymbolInTheSameColour) {
    for (const auto& row : phaseRows) {
        SCOPED_TRACE(foundation::rawValue(row.phase));
        const ui::View glyph = recording::PhaseGlyph{row.phase};
        auto state = recordingContext(row.phase).state;
        const ui::View line = recording::StatusLine{state};

        EXPECT_EQ(systemImageNames(glyph), std::vector<std::string>{std::string(row.symbol)});
        EXPECT_EQ(systemImageNames(line), std::vector<std::string>{std::string(row.symbol)});
        const Peeled glyphBody = peel(bodyOf<recording::PhaseGlyph>(glyph));
        EXPECT_EQ(glyphBody.names(), (std::vector<std::string_view>{"foregroundStyle"}));
        EXPECT_EQ(glyphBody.first<ui::modifier::ForegroundStyle>().color, row.color);
        const ui::View lineBody = bodyOf<recording::StatusLine>(line);
        const Peeled lineImage = peel(std::get<ui::HStackNode>(lineBody.node().value).children.at(0));
        EXPECT_EQ(lineImage.first<ui::modifier::ForegroundStyle>().color, row.color);
    }
}

struct FinishedRow {
    std::string_view name;
    RunState runState;
    bool hasEnd;
    bool isStale;
    bool finished;
};

const FinishedRow finishedRows[] = {
    {"finished run state, whatever else", RunState::finished, false, false, true},
    {"finished run state, stale with an end", RunState::finished, true, true, true},
    {"running, no end, stale", RunState::running, false, true, false},
    {"running, end, stale", RunState::running, true, true, true},
    {"running, end, fresh", RunState::running, true, false, false},
    {"paused, end, stale", RunState::paused, true, true, true},
    {"paused, no end, stale", RunState::paused, false, true, false},
    {"paused, end, fresh", RunState::paused, true, false, false},
};

TEST(FinishedRule, FollowsTheRunStateThenTheEndDateAndTheStaleFlag) {
    for (const auto& row : finishedRows) {
        SCOPED_TRACE(row.name);
        const auto context = clockContext({
            .runState = row.runState,
            .endsAt = row.hasEnd ? std::optional(at(600)) : std::nullopt,
            .isStale = row.isStale,
        });
        EXPECT_EQ(clock::isFinished(context), row.finished);
    }
}

struct ClockLookRow {
    std::string_view name;
    ClockSetup setup;
    Color color;
    std::string_view symbol;
    bool glows;
    std::string_view subtitle;
};

const Color timerBlue = Color::sRGB(0.25, 0.62, 1.0, 1.0);
const Color stopwatchGreen = Color::sRGB(0.35, 0.8, 0.55, 1.0);
const Color pomodoroRed = Color::sRGB(1.0, 0.45, 0.3, 1.0);

const ClockLookRow clockLookRows[] = {
    {"running timer", {.mode = Mode::timer}, timerBlue, "timer", true, "Green tea, 5 minutes"},
    {"running stopwatch",
     {.mode = Mode::stopwatch},
     stopwatchGreen,
     "stopwatch",
     true,
     "Green tea, 5 minutes"},
    {"running pomodoro",
     {.mode = Mode::pomodoro},
     pomodoroRed,
     "brain.head.profile",
     true,
     "Green tea, 5 minutes"},
    {"running with empty detail", {.detail = ""}, timerBlue, "timer", true, "Tea"},
    {"running with a pause date",
     {.mode = Mode::stopwatch, .pausedAt = at(90)},
     stopwatchGreen,
     "stopwatch",
     true,
     "Green tea, 5 minutes"},
    {"running, no end, stale",
     {.mode = Mode::pomodoro, .isStale = true},
     pomodoroRed,
     "brain.head.profile",
     true,
     "Green tea, 5 minutes"},
    {"paused timer",
     {.mode = Mode::timer, .runState = RunState::paused},
     Color::orange,
     "pause.fill",
     false,
     "Green tea, 5 minutes"},
    {"paused stopwatch without pause date, empty detail",
     {.mode = Mode::stopwatch, .runState = RunState::paused, .detail = ""},
     Color::orange,
     "pause.fill",
     false,
     "Tea"},
    {"paused pomodoro",
     {.mode = Mode::pomodoro, .runState = RunState::paused},
     Color::orange,
     "pause.fill",
     false,
     "Green tea, 5 minutes"},
    {"finished pomodoro with end and pause dates",
     {.mode = Mode::pomodoro, .runState = RunState::finished, .endsAt = at(1500), .pausedAt = at(60)},
     Color::green,
     "checkmark.circle.fill",
     false,
     "Tea is ready"},
    {"finished with empty detail",
     {.runState = RunState::finished, .detail = ""},
     Color::green,
     "checkmark.circle.fill",
     false,
     "Tea is ready"},
    {"running, end, stale",
     {.mode = Mode::timer, .endsAt = at(300), .isStale = true},
     Color::green,
     "checkmark.circle.fill",
     false,
     "Tea is ready"},
    {"paused, end, stale",
     {.mode = Mode::stopwatch, .runState = RunState::paused, .endsAt = at(300), .isStale = true},
     Color::green,
     "checkmark.circle.fill",
     false,
     "Tea is ready"},
};

TEST(ClockRules, ColourSymbolGlowAndSubtitleFollowFinishedThenPausedThenMode) {
    for (const auto& row : clockLookRows) {
        SCOPED_TRACE(row.name);
        const auto context = clockContext(row.setup);
        EXPECT_EQ(clock::clockColor(context), row.color);
        EXPECT_EQ(clock::clockSymbol(context), row.symbol);
        EXPECT_EQ(clock::clockBadgeGlows(context), row.glows);
        EXPECT_EQ(clock::clockSubtitle(context).utf8(), row.subtitle);
    }
}

} // namespace
} // namespace tessary::testing
