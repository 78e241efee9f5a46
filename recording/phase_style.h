#pragma once

#include "platform/ui/color.h"
#include "recording/recording_context.h"

#include <string_view>

namespace tessary::recording {

// The look of a recording phase, the same in every presentation: a symbol name for
// Image(systemName:) and a colour, which also tints the app icon badge. Built at each use.
[[nodiscard]] std::string_view phaseSymbol(Phase phase);
[[nodiscard]] ui::Color phaseColor(Phase phase);

} // namespace tessary::recording
