#pragma once

#include "platform/activity/widget_bundle.h"

namespace tessary::host::extension {

// The platform's loop, as the extension process runs it: reads request lines from `inputFd`, writes
// one answer line per request to `outputFd`, flushed after each, and returns at end of input or
// when the output is closed. The calling thread is the host's main actor; work handed to the main
// actor from other threads runs between requests.
void runRequestLoop(const activity::TupleWidget& bundle, int inputFd, int outputFd);

} // namespace tessary::host::extension
