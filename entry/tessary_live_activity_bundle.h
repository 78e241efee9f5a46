#pragma once

#include "platform/activity/widget_bundle.h"

namespace tessary::entry {

// The extension's widget bundle: the recording widget first, the clock widget second.
struct TessaryLiveActivityBundle {
    [[nodiscard]] activity::TupleWidget body() const;

    // The extension's declared main operation: hands the bundle to the platform, which runs it. The
    // process ends with 0 only if the platform ever returns.
    static int main();
};

} // namespace tessary::entry
