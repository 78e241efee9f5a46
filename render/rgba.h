#pragma once

#include "platform/ui/color.h"

namespace tessary::render {

// A concrete sRGB colour with straight (not premultiplied) alpha, every component in 0...1.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// The toolkit's colour as drawn in the dark appearance that live activities use; the named colours take
// their dark-appearance system values. Components are clamped to 0...1.
[[nodiscard]] Rgba resolve(const ui::Color& color);

} // namespace tessary::render
