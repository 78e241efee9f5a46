#pragma once

#include "render/display/display_environment.h"
#include "render/geometry/geometry.h"
#include "render/geometry/shape_path.h"
#include "render/layout/layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary::render::draw {

// Where a laid-out view is shown in a picture, for the warnings about what of it does not show.
struct Showing {
    std::string_view presentation;   // controls the name warnings give it: "lockScreen", "compactTrailing"
    geometry::Point origin;          // controls where the layout's origin is drawn in the picture
    geometry::ShapeGeometry visible; // controls the shape that shows it, which clips whatever lies outside
};

// How far a text's glyphs, a symbol or an image may reach past what clips it before a warning says so,
// in points: a pixel at three pixels a point. A picture clips the smallest part as well.
inline constexpr double visiblyClipped = 1.0 / 3;

// What of `layout`, shown as `showing` says, the platform would not show as the view asks, one sentence
// each, for `check` and `render` to say:
// - a text cut: its lines end before it does ("…" where there was room for one), or shrunk to its
//   minimum scale factor and still cut;
// - a text whose glyphs reach past its own frame, where they are clipped;
// - a text, symbol or image that reaches past the shape that shows it, or lies wholly outside it.
// Each names the presentation, the display settings the layout depends on (text size, device,
// direction) and the text, symbol or image:
//   compactTrailing at text size accessibility3 on the 393-pt phone: the text "5:30" is cut to "5…"
[[nodiscard]] std::vector<std::string> fitWarnings(const layout::Layout& layout, const Showing& showing,
                                                   const display::DisplayEnvironment& display);

// A measure as the pictures' warnings write it: up to two decimals, without trailing zeros (160, 0.6,
// 36.67).
[[nodiscard]] std::string warningNumber(double value);

} // namespace tessary::render::draw
