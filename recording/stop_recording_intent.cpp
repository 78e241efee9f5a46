#include "recording/stop_recording_intent.h"

#include "platform/activity/main_actor.h"
#include "platform/foundation/bundle.h"

namespace tessary::recording {

std::string StopRecordingIntent::title() {
    static const std::string resource = foundation::Bundle::main().localizedString("Stop Recording");
    return resource;
}

activity::IntentResult StopRecordingIntent::perform() const {
    return activity::MainActor::run([] { return activity::IntentResult{}; });
}

} // namespace tessary::recording
