#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/view_nodes.h"

#include <cstdint>
#include <string>

namespace tessary::ui {

// The whole seconds a timer text shows at `now`. The reference moment is the pause time when there is
// one, else `now`, confined to the interval. Counting up shows the seconds elapsed since the lower end,
// rounded down; counting down shows the seconds left until the upper end, rounded up, so zero appears
// only once the end is reached. Never negative; absurd or non-finite moments are clamped, never trusted.
[[nodiscard]] std::int64_t timerSeconds(const TextNode::Timer& timer, foundation::Date now);

// A duration in whole seconds as a timer text shows it: "M:SS" under an hour; from an hour on
// "H:MM:SS" when `showsHours`, else the total minutes "MMM:SS". Negative durations show as zero.
[[nodiscard]] std::string timerDurationText(std::int64_t seconds, bool showsHours);

// The text a timer text shows at `now`, e.g. "5:00" or "1:05:00".
[[nodiscard]] std::string timerText(const TextNode::Timer& timer, foundation::Date now);

} // namespace tessary::ui
