#pragma once

#include "platform/activity/widget_bundle.h"

namespace tessary::host::extension {

// The platform's loop, as the extension process runs it: reads request lines from `inputFd`, writes
// one answer line per request to `outputFd`, flushed after each, and returns at end of input or
// when an answer cannot be written. The calling thread is the host's main actor; work handed to the
// main actor from other threads runs between requests.
// Returns 0, or the errno of an answer that could not be written for another reason than its reader
// being gone (EPIPE) or the output being closed (EBADF), as on a full disk (ENOSPC).
[[nodiscard]] int runRequestLoop(const activity::TupleWidget& bundle, int inputFd, int outputFd);

} // namespace tessary::host::extension
