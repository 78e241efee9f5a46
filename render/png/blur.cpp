#include "render/png/blur.h"

#include "render/png/pixel_arena.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace tessary::render::png {
namespace {

// One box blur down the columns of `height` rows of `rowBytes` bytes: output row y is the mean of input
// rows y - before ... y - before + size - 1, rows outside counting as transparent. Every byte of a row
// is summed alike, so the loop runs across the whole row at once.
void boxDown(const std::uint8_t* __restrict in, std::uint8_t* __restrict out, std::size_t rowBytes,
             int height, std::ptrdiff_t stride, int size, int before, std::uint32_t* __restrict sum) {
    // The mean as (sum · reciprocal + 2^15) >> 16, within one of the exact mean for sums up to 255 · size.
    const std::uint32_t reciprocal =
        (65536u + static_cast<std::uint32_t>(size) - 1) / static_cast<std::uint32_t>(size);
    std::fill_n(sum, rowBytes, 0u);
    // The window of output row 0 covers input rows -before ... size - 1 - before.
    for (int y = 0; y < std::min(height, size - before); ++y)
        for (std::size_t i = 0; i < rowBytes; ++i)
            sum[i] += in[y * stride + static_cast<std::ptrdiff_t>(i)];
    for (int y = 0; y < height; ++y) {
        std::uint8_t* __restrict row = out + y * stride;
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = static_cast<std::uint8_t>((sum[i] * reciprocal + 32768u) >> 16);
        if (const int enter = y + size - before; enter < height) {
            const std::uint8_t* __restrict entering = in + enter * stride;
            for (std::size_t i = 0; i < rowBytes; ++i)
                sum[i] += entering[i];
        }
        if (const int leave = y - before; leave >= 0) {
            const std::uint8_t* __restrict leaving = in + leave * stride;
            for (std::size_t i = 0; i < rowBytes; ++i)
                sum[i] -= leaving[i];
        }
    }
}

// Three box blurs down the columns of `pixels` (width × height 32-bit pixels, no gap between rows),
// through `scratch` of the same size, which receives the result.
void boxPassesDown(std::uint32_t* pixels, std::uint32_t* scratch, int width, int height, int size,
                   std::uint32_t* sums) {
    // Odd sizes are centred; an even size is centred once left, once right of the pixel, then size + 1
    // centred.
    const bool odd = size % 2 == 1;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(rowBytes);
    auto* a = reinterpret_cast<std::uint8_t*>(pixels);
    auto* b = reinterpret_cast<std::uint8_t*>(scratch);
    boxDown(a, b, rowBytes, height, stride, size, size / 2, sums);
    boxDown(b, a, rowBytes, height, stride, size, odd ? size / 2 : size / 2 - 1, sums);
    boxDown(a, b, rowBytes, height, stride, odd ? size : size + 1, size / 2, sums);
}

// `to` (height × width) becomes `from` (width × height) turned about its diagonal.
void transpose(const std::uint32_t* from, std::uint32_t* to, int width, int height) {
    constexpr int tile = 32;
    for (int y0 = 0; y0 < height; y0 += tile)
        for (int x0 = 0; x0 < width; x0 += tile)
            for (int y = y0; y < std::min(height, y0 + tile); ++y)
                for (int x = x0; x < std::min(width, x0 + tile); ++x)
                    to[static_cast<std::size_t>(x) * height + y] =
                        from[static_cast<std::size_t>(y) * width + x];
}

void exactPasses(const PixelBlock& block, bool horizontal, double deviation) {
    const int reach = std::max(1, static_cast<int>(std::ceil(deviation * 3)));
    std::vector<std::uint32_t> weights(static_cast<std::size_t>(2 * reach + 1));
    {
        std::vector<double> raw(weights.size());
        double total = 0;
        for (int i = -reach; i <= reach; ++i)
            total += raw[i + reach] = std::exp(-(i * i) / (2 * deviation * deviation));
        for (std::size_t i = 0; i < raw.size(); ++i)
            weights[i] = static_cast<std::uint32_t>(std::lround(raw[i] / total * 65536));
    }
    const int lines = horizontal ? block.height : block.width;
    const int count = horizontal ? block.width : block.height;
    const std::ptrdiff_t step = horizontal ? 4 : block.stride;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(count) * 4);
    for (int l = 0; l < lines; ++l) {
        std::uint8_t* start =
            block.data + (horizontal ? l * std::ptrdiff_t{block.stride} : l * std::ptrdiff_t{4});
        for (int i = 0; i < count; ++i)
            std::copy_n(start + i * step, 4, line.data() + i * 4);
        for (int i = 0; i < count; ++i) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int k = std::max(0, i - reach); k <= std::min(count - 1, i + reach); ++k)
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[k * 4 + c] * weights[k - i + reach];
            for (int c = 0; c < 4; ++c)
                start[i * step + c] =
                    static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum[c] + 32768) >> 16));
        }
    }
}

} // namespace

void blurGaussian(const PixelBlock& block, double deviation) {
    if (!(deviation > 0) || block.width <= 0 || block.height <= 0)
        return;
    if (deviation < 2)
        return blurGaussianExact(block, deviation);
    const int size = static_cast<int>(std::floor(deviation * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
    const int w = block.width, h = block.height;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(h);
    PixelArena& arena = PixelArena::local();
    const PixelArenaScope scope(arena);
    // A block with gaps between its rows is worked on in a copy without them.
    const bool inPlace = static_cast<std::size_t>(block.stride) == rowBytes;
    auto* pixels = reinterpret_cast<std::uint32_t*>(inPlace ? block.data : arena.allocate(bytes, false));
    auto* scratch = reinterpret_cast<std::uint32_t*>(arena.allocate(bytes, false));
    auto* sums = reinterpret_cast<std::uint32_t*>(arena.allocate(std::max(w, h) * std::size_t{16}, false));
    if (!inPlace)
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels + static_cast<std::size_t>(y) * w,
                        block.data + std::ptrdiff_t{y} * block.stride, rowBytes);
    // Down the columns, then turned so that the rows' blur runs down columns too, then turned back.
    boxPassesDown(pixels, scratch, w, h, size, sums);
    transpose(scratch, pixels, w, h);
    boxPassesDown(pixels, scratch, h, w, size, sums);
    transpose(scratch, pixels, h, w);
    if (!inPlace)
        for (int y = 0; y < h; ++y)
            std::memcpy(block.data + std::ptrdiff_t{y} * block.stride,
                        pixels + static_cast<std::size_t>(y) * w, rowBytes);
}

void blurGaussianExact(const PixelBlock& block, double deviation) {
    if (!(deviation > 0) || block.width <= 0 || block.height <= 0)
        return;
    exactPasses(block, true, deviation);
    exactPasses(block, false, deviation);
}

} // namespace tessary::render::png
