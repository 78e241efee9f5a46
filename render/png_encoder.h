#pragma once

#include "render/blur.h"

#include <string>

namespace tessary::render {

// The PNG file of cairo's ARGB32 pixels (native-endian 0xAARRGGBB words, premultiplied alpha): 8-bit
// RGBA with straight alpha, every row filtered with "Sub" and deflated at zlib's fastest level with
// run-length matching only. Throws RenderError when zlib fails.
[[nodiscard]] std::string encodePng(const PixelBlock& pixels);

} // namespace tessary::render
