#pragma once

#include "platform/ui/view.h"
#include "recording/recording_context.h"

#include <string_view>

namespace tessary::recording {

// The live time since the recording started: counts up for at most 12 hours and stands still at
// `clockStoppedAt` once the host app sets it. The places that show it set its font, colour and frame.
struct ElapsedTime {
    static constexpr std::string_view viewName = "ElapsedTime";

    // How long the elapsed time may count: 12 hours.
    static constexpr double maximumSeconds = 43200;

    RecordingState state; // reads `startedAt` and `clockStoppedAt`

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::recording
