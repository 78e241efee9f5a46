#include "platform/ui/text.h"
#include "render/draw/presentation.h"
#include "render/png/blur.h"
#include "render/png/png_encoder.h"
#include "render/png/png_writer.h"
#include "render/render_error.h"
#include "resources/bundle_resources.h"
#include "tests/render/frames.h"

#include <array>
#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <png.h>
#include <random>

namespace tessary::render::testing {
namespace {

using Kind = ui::ShapeNode::Kind;

int alpha(std::uint32_t pixel) {
    return static_cast<int>(pixel >> 24);
}
int red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 255);
}
int green(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 255);
}
int blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 255);
}

// A PNG file read back by libpng (through cairo), as premultiplied ARGB32.
png::RasterImage decodePng(const std::string& png) {
    struct Reader {
        const std::string& bytes;
        std::size_t at = 0;
    } reader{png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto& r = *static_cast<Reader*>(closure);
            if (r.at + length > r.bytes.size())
                return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r.bytes.data() + r.at, length, data);
            r.at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    png::RasterImage image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.pixels.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + 4 * x));
    }
    cairo_surface_destroy(surface);
    return image;
}

png::RasterImage randomImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    png::RasterImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // Premultiplied: no channel above alpha; runs of equal pixels as pictures have.
        const std::uint32_t a = random() % 4 == 0 ? 255 : random() % 256;
        const auto channel = [&] {
            return a == 0 ? 0u : static_cast<std::uint32_t>(random() % (a + 1));
        };
        const std::uint32_t pixel = a << 24 | channel() << 16 | channel() << 8 | channel();
        for (int run = static_cast<int>(random() % 5); run >= 0 && i < width * height; --run, ++i)
            image.pixels.push_back(pixel);
        --i;
    }
    return image;
}

TEST(PngEncoder, LibpngReadsBackEveryPixel) {
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 2}, {1080, 3}, {7, 300}}) {
        png::RasterImage image = randomImage(width, height, static_cast<unsigned>(width * 31 + height));
        const png::RasterImage back = decodePng(encodePng(image.block()));
        ASSERT_EQ(back.width, width);
        ASSERT_EQ(back.height, height);
        int worst = 0;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            const std::uint32_t a = image.pixels[i], b = back.pixels[i];
            ASSERT_EQ(alpha(a), alpha(b)) << "pixel " << i;
            // Straight alpha in the file: premultiplying again loses at most one step.
            worst = std::max({worst, std::abs(red(a) - red(b)), std::abs(green(a) - green(b)),
                              std::abs(blue(a) - blue(b))});
            if (alpha(a) == 255) {
                ASSERT_EQ(a, b) << "pixel " << i;
            }
        }
        EXPECT_LE(worst, 1) << width << "x" << height;
    }
}

// The PNG file's own bytes, as libpng reads them without changing them: 8-bit RGBA with straight alpha.
std::vector<std::uint8_t> storedRgba(const std::string& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgba;
}

TEST(PngEncoder, StoresEveryChannelUnpremultipliedAndRoundedToNearest) {
    // Every alpha (a row each) with every channel value it can carry (premultiplied, at most alpha).
    png::RasterImage image{256, 256, std::vector<std::uint32_t>(256 * 256)};
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t c = 0; c <= a; ++c)
            image.pixels[a * 256 + c] = a << 24 | c << 16 | (a - c) << 8 | c / 2;
    int width = 0, height = 0;
    const std::vector<std::uint8_t> stored = storedRgba(png::encodePng(image.block()), width, height);
    ASSERT_EQ(width, 256);
    ASSERT_EQ(height, 256);
    // Nearest to c · 255 / a, either neighbour where it lies halfway: |2 · stored · a - 2 · c · 255| <= a.
    const auto nearest = [](int value, int c, int a) {
        return a == 0 ? value == c : std::abs(2 * value * a - 2 * c * 255) <= a;
    };
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c) {
            const std::uint8_t* rgba = &stored[static_cast<std::size_t>(4 * (a * 256 + c))];
            ASSERT_EQ(rgba[3], a);
            ASSERT_TRUE(nearest(rgba[0], c, a) && nearest(rgba[1], a - c, a) && nearest(rgba[2], c / 2, a))
                << "alpha " << a << ", premultiplied " << c << " " << a - c << " " << c / 2 << ": stored "
                << int{rgba[0]} << " " << int{rgba[1]} << " " << int{rgba[2]};
        }
}

TEST(PngEncoder, ReadsRowsWithGapsAndRefusesNoPixels) {
    // Two rows of two pixels, 16 bytes apart: the gap is not part of the picture.
    std::uint32_t pixels[8] = {0xff0000ff, 0xff00ff00, 0xdeadbeef, 0xdeadbeef,
                               0xffff0000, 0xffffffff, 0xdeadbeef, 0xdeadbeef};
    const png::RasterImage back =
        decodePng(png::encodePng({reinterpret_cast<std::uint8_t*>(pixels), 2, 2, 16}));
    EXPECT_EQ(back.pixels, (std::vector<std::uint32_t>{0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff}));
    EXPECT_THROW((void)png::encodePng({reinterpret_cast<std::uint8_t*>(pixels), 0, 2, 16}), RenderError);
}

// A square of opaque white in the middle of a transparent block.
png::RasterImage square(int side, int inner) {
    png::RasterImage image{side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side)};
    const int from = (side - inner) / 2;
    for (int y = from; y < from + inner; ++y)
        for (int x = from; x < from + inner; ++x)
            image.pixels[static_cast<std::size_t>(y) * side + x] = 0xffffffff;
    return image;
}

TEST(Blur, BoxBlursStayCloseToTheGaussian) {
    for (const double deviation : {2.0, 3.3, 6.0, 11.8}) {
        png::RasterImage boxes = square(100, 20), exact = square(100, 20);
        blurGaussian(boxes.block(), deviation);
        blurGaussianExact(exact.block(), deviation);
        int worst = 0;
        long long sumBoxes = 0, sumExact = 0, difference = 0;
        for (std::size_t i = 0; i < boxes.pixels.size(); ++i) {
            const int d = std::abs(alpha(boxes.pixels[i]) - alpha(exact.pixels[i]));
            worst = std::max(worst, d);
            difference += d;
            sumBoxes += alpha(boxes.pixels[i]);
            sumExact += alpha(exact.pixels[i]);
        }
        // Three boxes (of the width SVG's feGaussianBlur names, which browsers use too) differ from the bell
        // curve by a few percent.
        EXPECT_LE(worst, 16) << "deviation " << deviation;
        EXPECT_LE(static_cast<double>(difference) / static_cast<double>(sumExact), 0.06)
            << "deviation " << deviation;
        EXPECT_NEAR(static_cast<double>(sumBoxes), 400.0 * 255, 400.0 * 255 * 0.01)
            << "nothing gained or lost";
        EXPECT_NEAR(static_cast<double>(sumExact), 400.0 * 255, 400.0 * 255 * 0.01);
        // Symmetric about the square's centre, whether the box widths are odd or even.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_NEAR(alpha(boxes.at(x, y)), alpha(boxes.at(99 - x, 99 - y)), 1)
                    << "deviation " << deviation << " at " << x << "," << y;
    }
}

TEST(Blur, LeavesGapsBetweenRowsAloneAndNothingForNoDeviation) {
    png::RasterImage packed = square(40, 10);
    std::vector<std::uint32_t> gapped(48 * 40, 0xdeadbeef);
    for (int y = 0; y < 40; ++y)
        std::copy_n(packed.pixels.begin() + y * 40, 40, gapped.begin() + y * 48);
    blurGaussian(packed.block(), 4);
    png::blurGaussian({reinterpret_cast<std::uint8_t*>(gapped.data()), 40, 40, 48 * 4}, 4);
    for (int y = 0; y < 40; ++y) {
        ASSERT_TRUE(std::equal(packed.pixels.begin() + y * 40, packed.pixels.begin() + y * 40 + 40,
                               gapped.begin() + y * 48));
        ASSERT_EQ(gapped[y * 48 + 40], 0xdeadbeef);
    }
    png::RasterImage still = square(20, 4);
    for (const double deviation : {0.0, -1.0, std::nan("")}) {
        blurGaussian(still.block(), deviation);
        EXPECT_EQ(still.pixels, square(20, 4).pixels);
    }
}

// The pixel sizes of the four pictures a phone shows, at each scale: sides rounded to whole pixels, so
// the 36.67-point islands are 37, 73 and 110 pixels tall.
TEST(PngWriter, PixelSizesAtEachScale) {
    const draw::Picture minimal = draw::minimalIslandPicture(ui::Text::verbatim("1"), moment);
    const draw::Picture compact = draw::compactIslandPicture(ui::Text::verbatim("1"), std::nullopt, moment);
    const draw::Picture lock =
        draw::lockScreenPicture(ui::Text::verbatim("Tea").padding(ui::EdgeSet::all, 16), moment);
    for (const int scale : {1, 2, 3}) {
        const png::PixelSize island = png::pixelSize(minimal.size, scale);
        EXPECT_EQ(island, (png::PixelSize{scale == 1 ? 37 : scale == 2 ? 73 : 110, island.width}));
        EXPECT_EQ(island.height, island.width);
        EXPECT_EQ(png::pixelSize(compact.size, scale).height, island.height);
        EXPECT_EQ(png::pixelSize(lock.size, scale).width, static_cast<int>(lock.size.width) * scale); // 371
        EXPECT_EQ(png::pixelSize(lock.size, scale).height,
                  static_cast<int>(std::lround(lock.size.height * scale)));

        const png::RasterImage png = decodePng(png::writePng(compact, scale));
        EXPECT_EQ((png::PixelSize{png.width, png.height}), png::pixelSize(compact.size, scale));
    }
    for (const int scale : {0, 4, -1})
        EXPECT_THROW((void)png::pixelSize(minimal.size, scale), RenderError) << scale;
    EXPECT_THROW((void)png::pixelSize({1e6, 10}, 3), RenderError);
    EXPECT_THROW((void)png::pixelSize({0, 10}, 3), RenderError);
    EXPECT_THROW((void)png::pixelSize({NAN, 10}, 3), RenderError);
}

// The island fills its pixels to the edges, and the minimal circle sits in the middle of its square.
TEST(PngWriter, IslandsReachEveryEdgeAndTheMinimalCircleIsCentred) {
    for (const int scale : {1, 2, 3}) {
        const png::RasterImage compact =
            png::rasterize(draw::compactIslandPicture(ui::Text::verbatim("1"), std::nullopt, moment), scale);
        const int middle = compact.width / 2;
        EXPECT_EQ(alpha(compact.at(middle, 0)), 255) << scale;
        EXPECT_EQ(alpha(compact.at(middle, compact.height - 1)), 255) << scale;

        const png::RasterImage minimal =
            png::rasterize(draw::minimalIslandPicture(ui::Text::verbatim(""), moment), scale);
        const int n = minimal.width;
        EXPECT_EQ(alpha(minimal.at(n / 2, n / 2)), 255);
        EXPECT_EQ(alpha(minimal.at(0, 0)), 0);
        for (const auto& [x, y] : {std::pair{0, n / 2}, {n - 1, n / 2}, {n / 2, 0}, {n / 2, n - 1}})
            EXPECT_GE(alpha(minimal.at(x, y)), 200) << "scale " << scale << " at " << x << "," << y;
        // Mirrored both ways and about the diagonal, to within the rasterizer's sampling: cairo samples 15
        // rows per pixel, a step of 17 in alpha (half a pixel off centre differs by half a pixel's cover).
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int a = alpha(minimal.at(x, y));
                ASSERT_NEAR(a, alpha(minimal.at(n - 1 - x, y)), 17)
                    << "scale " << scale << " at " << x << "," << y;
                ASSERT_NEAR(a, alpha(minimal.at(x, n - 1 - y)), 17)
                    << "scale " << scale << " at " << x << "," << y;
                ASSERT_NEAR(a, alpha(minimal.at(y, x)), 17) << "scale " << scale << " at " << x << "," << y;
            }
    }
}

constexpr display::Rgba redPaint{1, 0, 0, 1};
constexpr display::Rgba bluePaint{0, 0, 1, 1};

draw::DrawShape fill(geometry::Rect rect, display::Rgba color, Kind kind = Kind::roundedRectangle) {
    return {geometry::ShapeGeometry{.kind = kind, .rect = rect}, color, std::nullopt};
}

TEST(PngWriter, DrawsShapesStrokesClipsAndGroups) {
    const struct {
        const char* name;
        draw::DrawList commands;
        std::vector<std::pair<geometry::Point, std::uint32_t>> pixels; // pixel centres and their ARGB
    } cases[] = {
        {"fill", {fill({0, 0, 10, 10}, redPaint)}, {{{5, 5}, 0xffff0000}, {{15, 15}, 0}}},
        {"stroke kept inside",
         {draw::DrawShape{geometry::ShapeGeometry{.rect = {2, 2, 20, 20}}, bluePaint, 4.0}},
         {{{1, 1}, 0}, {{3, 3}, 0xff0000ff}, {{5, 12}, 0xff0000ff}, {{12, 12}, 0}}},
        {"clip",
         {draw::BeginClip{geometry::ShapeGeometry{.kind = Kind::circle, .rect = {0, 0, 20, 20}}},
          fill({0, 0, 20, 20}, redPaint), draw::EndGroup{}, fill({20, 0, 4, 4}, bluePaint)},
         {{{1, 1}, 0}, {{10, 10}, 0xffff0000}, {{21, 1}, 0xff0000ff}}},
        {"opacity fades the group as one",
         {draw::BeginOpacity{0.5}, fill({0, 0, 10, 10}, redPaint), fill({5, 0, 10, 10}, bluePaint),
          draw::EndGroup{}},
         {{{2, 5}, 0x80800000}, {{7, 5}, 0x80000080}, {{12, 5}, 0x80000080}}},
        {"opacity zero draws nothing, blurs inside included",
         {draw::BeginOpacity{0}, draw::BeginBlur{4, {0, 0, 24, 24}}, fill({0, 0, 24, 24}, redPaint),
          draw::EndGroup{}, draw::EndGroup{}},
         {{{12, 12}, 0}}},
        {"translucent colour", {fill({0, 0, 24, 24}, {0, 1, 0, 0.5})}, {{{12, 12}, 0x80008000}}},
        {"transform scales about its origin",
         {draw::BeginTransform{{4, 4}, 2}, fill({0, 0, 4, 4}, redPaint), draw::EndGroup{}},
         {{{3, 3}, 0}, {{5, 5}, 0xffff0000}, {{11, 11}, 0xffff0000}, {{13, 13}, 0}}},
        {"colour matrix over straight colours, within its bounds",
         {draw::BeginColorMatrix{{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 0},
                                 {0, 0, 12, 24}},
          fill({0, 0, 24, 24}, redPaint), draw::EndGroup{}},
         {{{6, 6}, 0x80000080}, {{18, 6}, 0}}}, // premultiplied: blue at half alpha
    };
    for (const auto& c : cases) {
        const png::RasterImage image = png::rasterize({{24, 24}, c.commands}, 1);
        for (const auto& [at, argb] : c.pixels) {
            const std::uint32_t got = image.at(static_cast<int>(at.x), static_cast<int>(at.y));
            EXPECT_LE(std::abs(alpha(got) - alpha(argb)) + std::abs(red(got) - red(argb))
                          + std::abs(green(got) - green(argb)) + std::abs(blue(got) - blue(argb)),
                      2)
                << c.name << " at " << at.x << "," << at.y << ": " << std::hex << got << " not " << argb;
        }
    }
}

// The Always-On screen dims the picture as the SVG's feColorMatrix does, on straight colours: a pixel at
// an antialiased edge (the panel's round corners, the glyphs) keeps its alpha, and its colour darkens as an
// opaque pixel's does. Every pixel against the picture drawn undimmed, exactly.
TEST(PngWriter, AlwaysOnDimsStraightColoursUpToEveryEdge) {
    constexpr double alwaysOn = 0.5; // the brightness of the Always-On screen (docs/display-environment.md)
    const ui::View view = ui::Text::verbatim("Always On")
                              .font(ui::Font::headline)
                              .foregroundStyle(ui::Color::orange)
                              .activityBackgroundTint(ui::Color::white);
    const png::RasterImage plain = png::rasterize(draw::lockScreenPicture(view, moment, {}), 3);
    const png::RasterImage dimmed =
        png::rasterize(draw::lockScreenPicture(view, moment, {.luminanceReduced = true}), 3);
    ASSERT_EQ(plain.pixels.size(), dimmed.pixels.size());
    int edges = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const std::uint32_t p = plain.pixels[i];
        const double a = alpha(p) / 255.0;
        edges += alpha(p) > 0 && alpha(p) < 255;
        const auto dim = [&](int premultiplied) {
            const double straight = a > 0 ? std::min(1.0, premultiplied / 255.0 / a) : 0;
            return static_cast<std::uint32_t>(std::lround(alwaysOn * straight * a * 255));
        };
        const std::uint32_t expected = static_cast<std::uint32_t>(alpha(p)) << 24 | dim(red(p)) << 16
                                       | dim(green(p)) << 8 | dim(blue(p));
        ASSERT_EQ(dimmed.pixels[i], expected) << std::hex << "pixel " << std::dec << i % plain.width << ","
                                              << i / plain.width << std::hex << ": undimmed " << p;
    }
    EXPECT_GT(edges, 100) << "the picture has antialiased edges to compare";
}

TEST(PngWriter, BlurSpreadsAGaussianOfHalfTheRadiusWithinItsBounds) {
    // A 10-point square blurred with radius 8 (a deviation of 4 points), at 2 pixels per point.
    const draw::Picture picture{
        {60, 60}, {draw::BeginBlur{8, {13, 13, 34, 34}}, fill({25, 25, 10, 10}, redPaint), draw::EndGroup{}}};
    const png::RasterImage image = png::rasterize(picture, 2);
    png::RasterImage reference{120, 120, std::vector<std::uint32_t>(120 * 120)};
    for (int y = 50; y < 70; ++y)
        for (int x = 50; x < 70; ++x)
            reference.pixels[static_cast<std::size_t>(y) * 120 + x] = 0xffff0000;
    blurGaussianExact(reference.block(), 8);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = x >= 26 && x < 94 && y >= 26 && y < 94;
            ASSERT_NEAR(alpha(image.at(x, y)), inside ? alpha(reference.at(x, y)) : 0, 8) << x << "," << y;
        }
    EXPECT_LT(alpha(image.at(60, 60)), 255); // the middle of the square is no longer solid
    EXPECT_GT(alpha(image.at(60, 44)), 0);   // and colour reaches beyond it
}

TEST(PngWriter, DrawsSymbolsAndTheAppIcon) {
    const auto icon = resources::bundleResource("AppIconImage.svg");
    ASSERT_TRUE(icon);
    const draw::Picture picture{
        {120, 120},
        {draw::DrawImage{{0, 0, 40, 40},
                         draw::DrawImage::SymbolImage{assets::symbolNamed("stop.fill"), redPaint}},
         draw::DrawImage{{10, 50, 100, 60}, draw::DrawImage::AssetImage{"AppIconImage", *icon}}}};
    const png::RasterImage image = png::rasterize(picture, 1);
    EXPECT_EQ(image.at(20, 20), 0xffff0000u);       // the middle of the stop square
    EXPECT_EQ(alpha(image.at(2, 2)), 0);            // outside its rounded corner
    EXPECT_EQ(alpha(image.at(5, 115)), 0);          // the icon stays in its frame
    EXPECT_EQ(image.at(60, 50 + 15), 0xfffbfaf6u);  // the page, stretched to 60 high
    const std::uint32_t ground = image.at(12, 108); // the gradient ground, dark blue
    EXPECT_EQ(alpha(ground), 255);
    EXPECT_GT(blue(ground), red(ground) + 40);
}

TEST(PngWriter, RefusesAnAssetOutsideItsSubsetAndUnbalancedGroups) {
    const draw::Picture broken{
        {10, 10},
        {draw::DrawImage{
            {0, 0, 10, 10},
            draw::DrawImage::AssetImage{"Broken", "<svg viewBox='0 0 1 1'><circle r='1'/></svg>"}}}};
    for (int attempt = 0; attempt < 2; ++attempt) { // read once, refused every time
        try {
            (void)png::writePng(broken, 2);
            ADD_FAILURE() << "drawn";
        } catch (const RenderError& error) {
            EXPECT_NE(std::string(error.what()).find("\"Broken\" uses the element <circle>"),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW((void)png::rasterize({{10, 10}, {draw::BeginOpacity{0.5}}}, 1), RenderError);
    EXPECT_THROW((void)png::rasterize({{10, 10}, {draw::EndGroup{}}}, 1), RenderError);
    // The writer is whole again for the next picture.
    EXPECT_EQ(decodePng(png::writePng({{10, 10}, {fill({0, 0, 10, 10}, redPaint)}}, 1)).at(5, 5),
              0xffff0000u);
}

} // namespace
} // namespace tessary::render::testing
