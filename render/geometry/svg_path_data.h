#pragma once

#include "render/geometry/shape_path.h"

#include <string_view>

namespace tessary::render::geometry {

// SVG path data ("M2 35a4.5 4.5 0 0 1 9 0V50Z") as an outline of lines and cubic Béziers in absolute
// coordinates: every command of SVG 1.1 in either case (move, line, horizontal, vertical, cubic, smooth
// cubic, quadratic, smooth quadratic, elliptical arc, close), with the implicit repetition of the last
// command; quadratics and arcs become cubics. Throws RenderError naming the offset of the first
// character it cannot read.
[[nodiscard]] Path parseSvgPathData(std::string_view data);

} // namespace tessary::render::geometry
