#pragma once

#include <cstdint>

namespace tessary::render::png {

// A block of 32-bit pixels with premultiplied alpha (cairo's ARGB32): `height` rows of `width` pixels,
// rows `stride` bytes apart. Every channel is blurred alike, whatever their order.
struct PixelBlock {
    std::uint8_t* data;
    int width;
    int height;
    int stride; // bytes from one row to the next
};

// Blurs the block in place with a Gaussian of deviation `deviation` pixels, horizontally then
// vertically; what lies outside the block counts as transparent. From a deviation of 2 on, three
// successive box blurs of width ⌊deviation · 3√(2π) / 4 + 0.5⌋ stand for the Gaussian, as SVG's
// feGaussianBlur allows, in time independent of the deviation; below it the Gaussian's own weights
// are used (blurGaussianExact).
void blurGaussian(const PixelBlock& block, double deviation);

// The same blur with the Gaussian's own weights out to three deviations: the reference the box blurs
// are measured against, and the blur for small deviations. Its time grows with the deviation.
void blurGaussianExact(const PixelBlock& block, double deviation);

} // namespace tessary::render::png
