#pragma once

#include <string_view>

namespace tessary::host::command {

// The moment `demo` draws an example at when it is given no --at, as an offset from the example's start.
inline constexpr std::string_view defaultExampleMoment = "+5m30s";

// An example's own moment, for the examples on which the default shows nothing moving although a timer of
// theirs runs at another moment: the 5-minute "Tea" timer has reached 0:00 by 5 min 30 s, the timeline
// with an out-of-order push is paused then. Found by the example's file name; defaultExampleMoment for
// every other file. Our choice, listed in docs/gallery.md.
[[nodiscard]] std::string_view exampleMoment(std::string_view fileName);

} // namespace tessary::host::command
