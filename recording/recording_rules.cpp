#include "recording/recording_rules.h"

namespace tessary::recording {

std::string_view phaseSymbol(Phase phase) {
    switch (phase) {
    case Phase::recording:
        return "waveform";
    case Phase::interrupted:
        return "pause.fill";
    case Phase::stopped:
        return "stop.fill";
    case Phase::saved:
        return "checkmark.circle.fill";
    }
    return "waveform"; // not reached: the switch covers every phase
}

ui::Color phaseColor(Phase phase) {
    switch (phase) {
    case Phase::recording:
        return ui::Color::sRGB(1.0, 0.27, 0.23, 1.0);
    case Phase::interrupted:
        return ui::Color::orange;
    case Phase::stopped:
        return ui::Color::sRGBWhite(0.72, 1.0);
    case Phase::saved:
        return ui::Color::green;
    }
    return ui::Color::sRGB(1.0, 0.27, 0.23, 1.0); // not reached
}

bool recordingBadgeGlows(const RecordingState& state) {
    return state.phase == Phase::recording;
}

bool showsStopButton(const RecordingState& state) {
    return state.phase == Phase::recording;
}

std::optional<foundation::Date> elapsedTimeStopsAt(const RecordingState& state) {
    return state.clockStoppedAt;
}

} // namespace tessary::recording
