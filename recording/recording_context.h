#pragma once

#include "model/recording_activity_attributes.h"
#include "platform/activity_attributes.h"

namespace tessary::recording {

using RecordingState = model::RecordingActivityAttributes::ContentState;
using Phase = RecordingState::Phase;
// What the host hands to every recording builder.
using RecordingContext = platform::ActivityViewContext<model::RecordingActivityAttributes>;

} // namespace tessary::recording
