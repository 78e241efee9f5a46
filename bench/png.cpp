// PNG pictures, each beside what a user would otherwise run on our SVG, in the same run. Compare
// medians, e.g.:
//   bench_png --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// First picture, as a whole process: `tessary-live-activity render --format png` of an activity file
// (decode, views, layout, cairo, PNG) against `rsvg-convert -z 3` of the SVG that render writes for the
// same moment (Debian's librsvg2-bin).
// Further pictures, in one process: the four pictures of an activity from its views (layout, cairo,
// PNG) against librsvg drawing the four SVGs onto cairo and cairo's own PNG writer.
// PNG write, on the same image (the lock screen at 3×, 1113 × 300): our encoder (zlib level 1, rows
// unfiltered) against libpng at the same settings, fed the same RGBA rows (the same bytes compressed), and
// against cairo's own writer, which is libpng at its defaults (level 6, a filter chosen per row) and writes
// smaller files more slowly. Each reports the bytes it wrote. Blur: the three box blurs against the
// Gaussian's own weights, on the badge glow's layer.
//
// The librsvg baselines are built where librsvg's development files are installed (a benchmark-only
// dependency); elsewhere they report an error and the rest runs.
#include "recording/recording_live_activity.h"
#include "render/draw/presentation.h"
#include "render/png/blur.h"
#include "render/png/png_encoder.h"
#include "render/png/png_writer.h"
#include "render/svg/svg_writer.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <csetjmp>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#ifdef TESSARY_BENCH_LIBRSVG
#include <librsvg/rsvg.h>
#endif
#ifdef TESSARY_BENCH_LIBPNG
#include <png.h>
#include <zlib.h>
#endif

extern char** environ;

namespace {

using namespace tessary;
using activity::Presentation;

const foundation::Date started{787654321};
const foundation::Date moment = started.addingTimeInterval(330);
const std::string example = TESSARY_SOURCE_DIR "/examples/recording-recording.json";

recording::RecordingContext recordingContext() {
    return {
        .attributes = {.noteName = "Lecture notes 12/3", .noteID = "7F3A9C2E-5B1D-4E8F-A6C4-2D9B0E1F3A57"},
        .state = {.phase = recording::Phase::recording,
                  .startedAt = started,
                  .statusText = "Recording in the lecture hall, second row",
                  .stopTitle = "Stop"},
    };
}

// The four pictures a phone shows of the recording.
std::vector<render::draw::Picture> fourPictures() {
    const auto configuration = recording::RecordingLiveActivity().body();
    const auto context = recordingContext();
    const auto island = configuration.dynamicIsland(context);
    const auto expanded = island.expanded();
    return {
        render::draw::lockScreenPicture(configuration.content(context), moment),
        render::draw::expandedIslandPicture({expanded[0].content, expanded[1].content, expanded[2].content},
                                            moment),
        render::draw::compactIslandPicture(island.compactLeading(), island.compactTrailing(), moment),
        render::draw::minimalIslandPicture(island.minimal(), moment),
    };
}

std::string temporaryPath(const std::string& name) {
    const char* directory = std::getenv("TMPDIR");
    return std::string(directory && *directory ? directory : "/tmp") + "/tessary-bench-png-"
           + std::to_string(::getpid()) + "-" + name;
}

// Runs a program to its end with standard output and error closed; its exit status.
int runProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void processBenchmark(benchmark::State& state, const std::vector<std::string>& arguments) {
    if (runProcess(arguments) != 0) {
        state.SkipWithError(("cannot run " + arguments.front()).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(runProcess(arguments));
}

// The lock screen as a whole process: from the activity file to the PNG file.
void BM_FirstPicture_TessaryProcess(benchmark::State& state) {
    processBenchmark(state, {TESSARY_EXECUTABLE, "render", example, "--presentation", "lockScreen", "--at",
                             "+5m30s", "--format", "png", "-o", temporaryPath("first.png")});
}

// The same picture's SVG converted by rsvg-convert, as a whole process.
void BM_FirstPicture_RsvgConvertProcess(benchmark::State& state) {
#ifdef TESSARY_RSVG_CONVERT
    const std::string svg = temporaryPath("first.svg");
    if (runProcess({TESSARY_EXECUTABLE, "render", example, "--presentation", "lockScreen", "--at", "+5m30s",
                    "--format", "svg", "-o", svg})
        != 0) {
        state.SkipWithError("cannot write the SVG");
        return;
    }
    processBenchmark(state,
                     {TESSARY_RSVG_CONVERT, "-z", "3", "-f", "png", "-o", temporaryPath("rsvg.png"), svg});
#else
    state.SkipWithError("rsvg-convert is not installed (Debian package librsvg2-bin)");
#endif
}

// Each further picture: the four pictures from their views to PNG bytes.
void BM_FurtherPictures_Tessary(benchmark::State& state) {
    const auto configuration = recording::RecordingLiveActivity().body();
    (void)fourPictures();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const render::draw::Picture& picture : fourPictures())
            bytes += render::png::writePng(picture, 3).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The same four pictures from their SVG documents: librsvg draws them onto cairo, cairo writes the PNG.
void BM_FurtherPictures_Librsvg(benchmark::State& state) {
#ifdef TESSARY_BENCH_LIBRSVG
    std::vector<std::pair<std::string, render::geometry::Size>> documents;
    for (const render::draw::Picture& picture : fourPictures())
        documents.emplace_back(render::svg::writeSvg(picture), picture.size);
    const auto draw = [](const std::string& svg, render::geometry::Size size) {
        GError* error = nullptr;
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
        if (!handle)
            return std::string();
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width * 3 + 0.5),
                                       static_cast<int>(size.height * 3 + 0.5));
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, size.width * 3, size.height * 3};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        std::string png;
        cairo_surface_write_to_png_stream(surface, appendToString, &png);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        return png;
    };
    for (const auto& [svg, size] : documents) // fonts found and caches filled, as after a first picture
        if (draw(svg, size).empty()) {
            state.SkipWithError("librsvg cannot draw the SVG");
            return;
        }
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& [svg, size] : documents)
            bytes += draw(svg, size).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 4);
#else
    state.SkipWithError("built without librsvg's development files (Debian package librsvg2-dev)");
#endif
}

// The lock screen's pixels at 3×: 1113 pixels wide (371 points).
render::png::RasterImage lockScreenImage() {
    return render::png::rasterize(fourPictures().front(), 3);
}

void BM_PngWrite_Tessary(benchmark::State& state) {
    render::png::RasterImage image = lockScreenImage();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = render::png::encodePng(image.block()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::to_string(image.width) + "x" + std::to_string(image.height));
}

void BM_PngWrite_CairoDefault(benchmark::State& state) {
    render::png::RasterImage image = lockScreenImage();
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string png;
        cairo_surface_write_to_png_stream(surface, appendToString, &png);
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    cairo_surface_destroy(surface);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::to_string(image.width) + "x" + std::to_string(image.height));
}

#ifdef TESSARY_BENCH_LIBPNG
// One row of cairo's premultiplied ARGB32 as RGBA with straight alpha, by the same rule as our encoder's
// (render/png/png_encoder.cpp): (c · 255 / a) as (c · f[a] + 2^15) >> 16.
void straightRow(const std::uint32_t* pixels, int width, unsigned char* out) {
    static constexpr std::array<std::uint32_t, 256> factor = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t a = 1; a < 256; ++a)
            table[a] = ((255u << 16) + a / 2) / a;
        return table;
    }();
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t p = pixels[x], a = p >> 24;
        const auto channel = [&](int shift) {
            const std::uint32_t c = (p >> shift) & 255;
            return static_cast<unsigned char>(
                a == 255 || a == 0 ? c : std::min<std::uint32_t>(255, (c * factor[a] + 32768) >> 16));
        };
        out[0] = channel(16);
        out[1] = channel(8);
        out[2] = channel(0);
        out[3] = static_cast<unsigned char>(a);
    }
}

// libpng writing the image at our settings: zlib level 1 with its default strategy, every row
// unfiltered, RGBA. Empty when libpng fails.
std::string libpngAtOurSettings(const render::png::RasterImage& image, std::vector<unsigned char>& row) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    row.resize(std::size_t{4} * static_cast<std::size_t>(image.width));
    for (int y = 0; y < image.height; ++y) {
        straightRow(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                    image.width, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
#endif

void BM_PngWrite_LibpngAtOurSettings(benchmark::State& state) {
#ifdef TESSARY_BENCH_LIBPNG
    const render::png::RasterImage image = lockScreenImage();
    std::vector<unsigned char> row;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string png = libpngAtOurSettings(image, row);
        if (png.empty()) {
            state.SkipWithError("libpng cannot write the image");
            break;
        }
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(std::to_string(image.width) + "x" + std::to_string(image.height));
#else
    state.SkipWithError("built without libpng's development files (Debian package libpng-dev)");
#endif
}

// The badge glow's layer at 3×: a disc blurred with a deviation of 11.8 pixels.
template <void (*blur)(const render::png::PixelBlock&, double)> void blurBenchmark(benchmark::State& state) {
    const int side = 200;
    render::png::RasterImage disc{side, side, std::vector<std::uint32_t>(side * side)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x - 100) * (x - 100) + (y - 100) * (y - 100) < 60 * 60)
                disc.pixels[static_cast<std::size_t>(y) * side + x] = 0x59ff453a;
    for (auto _ : state) {
        render::png::RasterImage image = disc;
        blur(image.block(), 11.8);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
void BM_Blur_BoxBlurs(benchmark::State& state) {
    blurBenchmark<render::png::blurGaussian>(state);
}
void BM_Blur_GaussianWeights(benchmark::State& state) {
    blurBenchmark<render::png::blurGaussianExact>(state);
}

BENCHMARK(BM_FirstPicture_TessaryProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstPicture_RsvgConvertProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FurtherPictures_Tessary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FurtherPictures_Librsvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngWrite_Tessary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngWrite_LibpngAtOurSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngWrite_CairoDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur_BoxBlurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blur_GaussianWeights)->Unit(benchmark::kMicrosecond);

} // namespace
