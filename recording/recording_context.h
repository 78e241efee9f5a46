#pragma once

#include "model/recording_activity_attributes.h"
#include "platform/activity/activity_attributes.h"

namespace tessary::recording {

using RecordingState = model::RecordingActivityAttributes::ContentState;
using Phase = RecordingState::Phase;
// What the host hands to every recording builder.
using RecordingContext = activity::ActivityViewContext<model::RecordingActivityAttributes>;

} // namespace tessary::recording
