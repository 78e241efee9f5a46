#pragma once

#include "platform/activity/activity_configuration.h"
#include "recording/recording_context.h"

namespace tessary::recording {

// The widget of a recording activity, first in the bundle: the whole lock-screen view, and the
// recording cut down to each Dynamic Island presentation. Every builder is a pure function of the
// context; the stale flag is never read.
struct RecordingLiveActivity {
    [[nodiscard]] activity::ActivityConfiguration<model::RecordingActivityAttributes> body() const;
};

} // namespace tessary::recording
