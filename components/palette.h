#pragma once

#include "platform/ui/color.h"

namespace tessary::components {

// The three colours that both activities share. Each is made once per process, on first use, and only
// read afterwards.

// sRGB 0.10/0.10/0.11: the background tint of both lock-screen presentations and the ring of the
// badge's dot.
[[nodiscard]] const ui::Color& panelBackgroundColor();
// Named white: the system action foreground of both lock-screen presentations, primary texts and readouts.
[[nodiscard]] const ui::Color& actionForegroundColor();
// Named white at opacity 0.62: status texts, clock subtitles and the clock's detail line.
[[nodiscard]] const ui::Color& secondaryTextColor();

} // namespace tessary::components
