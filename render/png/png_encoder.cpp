#include "render/png/png_encoder.h"

#include "render/render_error.h"

#include <array>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace tessary::render::png {
namespace {

void appendWord(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk: its length, type and data, then the CRC of type and data.
void appendChunk(std::string& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
    appendWord(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    if (size > 0)
        out.append(reinterpret_cast<const char*>(data), size);
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(out.data() + typeAt), static_cast<uInt>(size + 4));
    appendWord(out, static_cast<std::uint32_t>(crc));
}

// (c · 255 / a) as (c · unpremultiply[a] + 2^15) >> 16.
constexpr std::array<std::uint32_t, 256> unpremultiplyTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t a = 1; a < 256; ++a)
        table[a] = ((255u << 16) + a / 2) / a;
    return table;
}();

// One row as RGBA with straight alpha, after its filter-type byte: "None". At zlib's fastest level, the
// rows unfiltered deflate about as fast as with "Sub" and 17 % smaller (bench_png: BM_PngWrite_Tessary).
void pngRow(const std::uint32_t* pixels, int width, unsigned char* out) {
    *out++ = 0;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        const std::uint32_t a = p >> 24;
        unsigned char* rgba = out + 4 * x;
        if (a == 255 || a == 0) {
            rgba[0] = static_cast<unsigned char>(p >> 16);
            rgba[1] = static_cast<unsigned char>(p >> 8);
            rgba[2] = static_cast<unsigned char>(p);
        } else {
            const std::uint32_t f = unpremultiplyTable[a];
            rgba[0] = static_cast<unsigned char>(
                std::min<std::uint32_t>(255, (((p >> 16) & 255) * f + 32768) >> 16));
            rgba[1] = static_cast<unsigned char>(
                std::min<std::uint32_t>(255, (((p >> 8) & 255) * f + 32768) >> 16));
            rgba[2] = static_cast<unsigned char>(std::min<std::uint32_t>(255, ((p & 255) * f + 32768) >> 16));
        }
        rgba[3] = static_cast<unsigned char>(a);
    }
}

// A deflate stream kept per thread and reset for each file: starting one allocates and clears its tables.
class Deflater {
public:
    Deflater() {
        if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw RenderError("zlib cannot start compressing the PNG");
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses `size` bytes onto `out`; the last call finishes the stream.
    void write(const unsigned char* data, std::size_t size, bool last, std::string& out) {
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            stream_.next_out = buffer_;
            stream_.avail_out = sizeof buffer_;
            const int status = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                throw RenderError("zlib cannot compress the PNG");
            out.append(reinterpret_cast<const char*>(buffer_), sizeof buffer_ - stream_.avail_out);
            if (last ? status == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0)
                return;
        }
    }

    void reset() {
        if (deflateReset(&stream_) != Z_OK)
            throw RenderError("zlib cannot start compressing the PNG");
    }

private:
    z_stream stream_{};
    unsigned char buffer_[16384];
};

} // namespace

std::string encodePng(const PixelBlock& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0)
        throw RenderError("a PNG needs at least one pixel");
    thread_local Deflater deflater;
    thread_local std::vector<unsigned char> row;
    row.resize(1 + std::size_t{4} * static_cast<std::size_t>(pixels.width));

    std::string out;
    out.reserve(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) / 4 + 1024);
    out.append("\x89PNG\r\n\x1a\n", 8);
    unsigned char header[13];
    const auto put = [&](int at, std::uint32_t v) {
        header[at] = static_cast<unsigned char>(v >> 24);
        header[at + 1] = static_cast<unsigned char>(v >> 16);
        header[at + 2] = static_cast<unsigned char>(v >> 8);
        header[at + 3] = static_cast<unsigned char>(v);
    };
    put(0, static_cast<std::uint32_t>(pixels.width));
    put(4, static_cast<std::uint32_t>(pixels.height));
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filters, one per row
    header[12] = 0; // not interlaced
    appendChunk(out, "IHDR", header, sizeof header);

    // The IDAT chunk is written in place: its length is filled in once the stream is complete.
    const std::size_t idatAt = out.size();
    out.append("\0\0\0\0IDAT", 8);
    deflater.reset();
    for (int y = 0; y < pixels.height; ++y) {
        pngRow(reinterpret_cast<const std::uint32_t*>(pixels.data + std::ptrdiff_t{y} * pixels.stride),
               pixels.width, row.data());
        deflater.write(row.data(), row.size(), y + 1 == pixels.height, out);
    }
    const std::size_t idatSize = out.size() - idatAt - 8;
    for (int i = 0; i < 4; ++i)
        out[idatAt + i] = static_cast<char>(idatSize >> (24 - 8 * i));
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(out.data() + idatAt + 4), static_cast<uInt>(idatSize + 4));
    appendWord(out, static_cast<std::uint32_t>(crc));
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace tessary::render::png
