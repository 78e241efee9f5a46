#pragma once

#include "render/draw_list.h"
#include "render/xml_escape.h"

#include <string>
#include <string_view>

namespace tessary::render {

// Writes a picture as one self-contained SVG document: shapes and symbols as paths, the image asset as a
// nested <svg>, texts as <text> in the system font with every character escaped, blur as a Gaussian
// filter and opacity as a group. Ids are made from a hash of the document, so that pictures placed in
// one HTML page never share an id unless they are the same picture.
//
// Each <text> carries data-box="x y width height", the frame the layout gave the text. A timer text also
// carries the timer, so that a page can keep it ticking: data-timer-start and data-timer-end (seconds
// since 2001-01-01 UTC), data-timer-pause (only when paused), data-timer-counts-down and
// data-timer-shows-hours ("true" or "false"). Digits of equal width are kept by placing every
// character in its cell as well as by the CSS font-variant-numeric, which not every rasterizer follows.
[[nodiscard]] std::string writeSvg(const Picture& picture);

} // namespace tessary::render
