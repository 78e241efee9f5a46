#pragma once

#include "platform/ui/view.h"
#include "recording/recording_context.h"

#include <string_view>

namespace tessary::recording {

// The phase symbol in the phase colour, sized by whatever font and space its container gives it.
struct PhaseGlyph {
    static constexpr std::string_view viewName = "PhaseGlyph";

    Phase phase;

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::recording
