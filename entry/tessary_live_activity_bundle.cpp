#include "entry/tessary_live_activity_bundle.h"

#include "clock/clock_live_activity.h"
#include "recording/recording_live_activity.h"

namespace tessary::entry {

activity::TupleWidget TessaryLiveActivityBundle::body() const {
    return activity::TupleWidget(recording::RecordingLiveActivity(), clock::ClockLiveActivity());
}

int TessaryLiveActivityBundle::main() {
    activity::WidgetBundle::main<TessaryLiveActivityBundle>();
    return 0;
}

} // namespace tessary::entry
