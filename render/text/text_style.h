#pragma once

#include "platform/ui/font.h"
#include "render/display/display_environment.h"
#include "render/text/font_face.h"

namespace tessary::render::text {

// A font as text is set in it: face, size and line height in points, digit style.
struct TextStyle {
    FontWeight weight = FontWeight::regular; // controls the face
    double pointSize = 17;                   // controls the em size in points
    double lineHeight = 22;                  // controls the distance between baselines in points
    bool tabularDigits = false;              // controls digits of equal width (OpenType feature tnum)
    friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The toolkit's font at the person's text size, with the platform's point size and line height of its
// text style at that size (docs/presentation-sizes.md): at the default size (large) caption2 11/13,
// caption 12/16, subheadline 15/20, headline 17/22 semibold, title3 20/25, title2 22/28, and body 17/22
// when no text style is set. `monospacedDigit` adds tabular digits to a font that has none.
[[nodiscard]] TextStyle
textStyle(const ui::Font& font, bool monospacedDigit = false,
          display::ContentSizeCategory textSize = display::ContentSizeCategory::large);

} // namespace tessary::render::text
