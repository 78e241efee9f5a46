#pragma once

#include "platform/ui/view.h"
#include "recording/recording_context.h"

#include <string_view>

namespace tessary::recording {

// The whole lock-screen presentation of a recording, in one row: the badge tinted by the phase, the
// note's name over the status line, and the elapsed time with, while recording, the stop button under
// it. The stale flag changes nothing here.
struct RecordingLockScreenView {
    static constexpr std::string_view viewName = "RecordingLockScreenView";

    RecordingContext context;

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::recording
