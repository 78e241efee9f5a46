#pragma once

#include "platform/ui/color.h"
#include "render/display/display_environment.h"

namespace tessary::render::display {

// A concrete sRGB colour with straight (not premultiplied) alpha, every component in 0...1.
struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

// The toolkit's colour as drawn in `appearance`: the named system colours take the platform's value for
// that appearance (docs/presentation-sizes.md); white and colours given by components are the same in
// both. Components are clamped to 0...1.
[[nodiscard]] Rgba resolve(const ui::Color& color, Appearance appearance = Appearance::dark);

} // namespace tessary::render::display
