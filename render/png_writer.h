#pragma once

#include "render/draw_list.h"

#include <string>
#include <string_view>

namespace tessary::render {

// Rasterizes an SVG document with librsvg onto a cairo surface, `scale` pixels per point (2 or 3 as on a
// phone; at most 8), and returns the PNG file's bytes. Throws RenderError when librsvg refuses the SVG.
[[nodiscard]] std::string rasterizeSvg(std::string_view svg, Size size, double scale);

// The picture written as SVG and rasterized from that SVG, so the two never disagree.
[[nodiscard]] std::string writePng(const Picture& picture, double scale = 3);

} // namespace tessary::render
