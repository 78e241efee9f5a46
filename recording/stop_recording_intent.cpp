#include "recording/stop_recording_intent.h"

#include "platform/bundle.h"
#include "platform/main_actor.h"

namespace tessary::recording {

std::string StopRecordingIntent::title() {
    static const std::string resource = platform::Bundle::main().localizedString("Stop Recording");
    return resource;
}

platform::IntentResult StopRecordingIntent::perform() const {
    return platform::MainActor::run([] { return platform::IntentResult{}; });
}

} // namespace tessary::recording
