#pragma once

#include "clock/clock_context.h"
#include "recording/recording_context.h"

#include <optional>

namespace tessary::testing {

inline constexpr double startSeconds = 787654321;
inline const foundation::Date start{startSeconds};

[[nodiscard]] inline foundation::Date at(double secondsAfterStart) {
    return start.addingTimeInterval(secondsAfterStart);
}

[[nodiscard]] inline recording::RecordingContext
recordingContext(recording::Phase phase, std::optional<foundation::Date> clockStoppedAt = {},
                 bool isStale = false) {
    return {
        .attributes = {.noteName = "Lecture notes 12/3", .noteID = "7F3A9C2E-5B1D-4E8F-A6C4-2D9B0E1F3A57"},
        .state =
            {
                .phase = phase,
                .startedAt = start,
                .clockStoppedAt = clockStoppedAt,
                .statusText = "Recording in the lecture hall, second row",
                .stopTitle = "Stop",
            },
        .isStale = isStale,
    };
}

struct ClockSetup {
    clock::Mode mode = clock::Mode::timer;
    clock::RunState runState = clock::RunState::running;
    std::optional<foundation::Date> endsAt;
    std::optional<foundation::Date> pausedAt;
    bool isStale = false;
    foundation::UnicodeString detail = "Green tea, 5 minutes";
};

[[nodiscard]] inline clock::ClockContext clockContext(const ClockSetup& setup) {
    return {
        .attributes = {.noteName = "Thesis/Chapter 3"},
        .state =
            {
                .mode = setup.mode,
                .runState = setup.runState,
                .startedAt = start,
                .endsAt = setup.endsAt,
                .pausedAt = setup.pausedAt,
                .title = "Tea",
                .detail = setup.detail,
                .finishedText = "Tea is ready",
            },
        .isStale = setup.isStale,
    };
}

} // namespace tessary::testing
