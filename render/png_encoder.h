#pragma once

#include "render/blur.h"

#include <string>

namespace tessary::render {

// The PNG file of cairo's ARGB32 pixels (native-endian 0xAARRGGBB words, premultiplied alpha): 8-bit
// RGBA with straight alpha, rows unfiltered, deflated at zlib's fastest level. Throws RenderError when
// zlib fails.
[[nodiscard]] std::string encodePng(const PixelBlock& pixels);

} // namespace tessary::render
