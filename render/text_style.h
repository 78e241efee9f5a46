#pragma once

#include "platform/ui/font.h"
#include "render/font_face.h"

namespace tessary::render {

// A font as text is set in it: face, size and line height in points, digit style.
struct TextStyle {
    FontWeight weight = FontWeight::regular; // controls the face
    double pointSize = 17;                   // controls the em size in points
    double lineHeight = 22;                  // controls the distance between baselines in points
    bool tabularDigits = false;              // controls digits of equal width (OpenType feature tnum)
    friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The toolkit's font at the platform's default text size: caption2 11, caption 12, subheadline 15,
// headline 17 semibold, title3 20, title2 22, and body 17 when no text style is set. `monospacedDigit`
// adds tabular digits to a font that has none.
[[nodiscard]] TextStyle textStyle(const ui::Font& font, bool monospacedDigit = false);

} // namespace tessary::render
