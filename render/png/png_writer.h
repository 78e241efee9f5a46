#pragma once

#include "render/draw/draw_list.h"
#include "render/png/blur.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::render::png {

// The pixel size of a picture at `scale` pixels per point: each side rounded to the nearest pixel (at
// least one), so that a 36.67-point island is 110 pixels at 3× and the picture is stretched by a hair
// to fill every pixel. Throws RenderError for a scale other than 1, 2 or 3 or a picture wider or taller
// than 16384 pixels.
struct PixelSize {
    int width;
    int height;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
[[nodiscard]] PixelSize pixelSize(geometry::Size size, int scale);

// A picture drawn into pixels: cairo's ARGB32 (native-endian 0xAARRGGBB words, premultiplied alpha),
// row after row with no gap.
struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    [[nodiscard]] PixelBlock block() {
        return {reinterpret_cast<std::uint8_t*>(pixels.data()), width, height, width * 4};
    }
};

// Draws the picture's commands with cairo at `scale` pixels per point (pixelSize): shapes, strokes kept
// inside, clips, opacity and blur groups, symbols, vector image assets and the texts' shaped glyphs.
// Throws RenderError when an image asset uses SVG the writer does not draw, or a face cannot be opened.
[[nodiscard]] RasterImage rasterize(const draw::Picture& picture, int scale);

// The picture as a PNG file (rasterize, then encodePng).
[[nodiscard]] std::string writePng(const draw::Picture& picture, int scale = 3);

} // namespace tessary::render::png
