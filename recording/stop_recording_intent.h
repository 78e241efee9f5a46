#pragma once

#include "platform/activity/live_activity_intent.h"

#include <string>
#include <string_view>

namespace tessary::recording {

// The one action the extension offers: a live-activity intent with no parameters. Here perform() only
// answers with the empty result; stopping the recording is the host app's work.
struct StopRecordingIntent {
    static constexpr std::string_view typeName = "StopRecordingIntent";
    // Running it does not bring the host app to the foreground.
    static constexpr bool openAppWhenRun = false;

    // "Stop Recording" from the default string table (the key itself without an entry), made on the
    // first request and copied to every later one.
    [[nodiscard]] static std::string title();

    // Runs on the main actor, whatever thread calls it.
    [[nodiscard]] activity::IntentResult perform() const;

    friend bool operator==(const StopRecordingIntent&, const StopRecordingIntent&) = default;
};

} // namespace tessary::recording
