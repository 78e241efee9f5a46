#pragma once

#include "render/png/blur.h"

#include <string>

namespace tessary::render::png {

// The PNG file of cairo's ARGB32 pixels (native-endian 0xAARRGGBB words, premultiplied alpha): 8-bit
// RGBA with straight alpha, rows unfiltered, deflated at zlib's fastest level. Throws RenderError when
// zlib fails.
[[nodiscard]] std::string encodePng(const PixelBlock& pixels);

} // namespace tessary::render::png
