#pragma once

#include "platform/ui/color.h"
#include "recording/recording_context.h"

#include <optional>
#include <string_view>

namespace tessary::recording {

// The state rules that every recording presentation shares, each a pure function of the state. The
// stale flag changes nothing: a recording looks the same whether or not its content is stale.

// The look of a phase, the same in every presentation: a symbol name for Image(systemName:) and a
// colour, which also tints the app icon badge.
[[nodiscard]] std::string_view phaseSymbol(Phase phase);
[[nodiscard]] ui::Color phaseColor(Phase phase);

// Whether the badge of the lock screen and of the expanded Dynamic Island glows: only while recording.
// The compact badge never glows.
[[nodiscard]] bool recordingBadgeGlows(const RecordingState& state);

// Whether the stop button shows, on the lock screen and in the expanded Dynamic Island: only while
// recording, for only then is there something to stop.
[[nodiscard]] bool showsStopButton(const RecordingState& state);

// The moment at which the elapsed time stands still: `clockStoppedAt` once the host app sets it;
// none while the time keeps counting.
[[nodiscard]] std::optional<foundation::Date> elapsedTimeStopsAt(const RecordingState& state);

} // namespace tessary::recording
