#pragma once

#include "clock/clock_context.h"
#include "platform/foundation/json_decoder.h"
#include "recording/recording_context.h"

#include <string>

namespace tessary::host {

// One line that names the decisions a recording's presentations show, such as
// "recording · phase recording · badge glows · stop button shown · time keeps counting".
[[nodiscard]] std::string decisionLabel(const recording::RecordingContext& context);

// One line that names the decisions a clock's presentations show, such as
// "clock · timer · running · counts down to endsAt" or "clock · timer · paused · finished by stale end date".
[[nodiscard]] std::string decisionLabel(const clock::ClockContext& context);

// The label of an activity file's members ("attributesType", "attributes", "contentState", "isStale"),
// with the stale flag forced on by `forceStale`. Throws DecodingError as decodeActivityViews does.
[[nodiscard]] std::string decisionLabel(const foundation::JsonDecoder::Keyed& activity,
                                        bool forceStale = false);

} // namespace tessary::host
