#pragma once

#include "clock/clock_context.h"
#include "recording/recording_context.h"

#include <string>

namespace tessary::host::input {

// The line under an example in the gallery. An activity file gets its label through its type's row
// (DecodedActivity::decisionLabel).

// One line that names the decisions a recording's presentations show, such as
// "recording · phase recording · badge glows · stop button shown · time keeps counting".
[[nodiscard]] std::string decisionLabel(const recording::RecordingContext& context);

// One line that names the decisions a clock's presentations show, such as
// "clock · timer · running · counts down to endsAt" or "clock · timer · paused · finished by stale end date".
[[nodiscard]] std::string decisionLabel(const clock::ClockContext& context);

} // namespace tessary::host::input
