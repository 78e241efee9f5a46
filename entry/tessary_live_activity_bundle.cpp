#include "entry/tessary_live_activity_bundle.h"

#include "clock/clock_live_activity.h"
#include "recording/recording_live_activity.h"

namespace tessary::entry {

platform::TupleWidget TessaryLiveActivityBundle::body() const {
    return platform::TupleWidget(recording::RecordingLiveActivity(), clock::ClockLiveActivity());
}

int TessaryLiveActivityBundle::main() {
    platform::WidgetBundle::main<TessaryLiveActivityBundle>();
    return 0;
}

} // namespace tessary::entry
