// The renderer's costs, each beside its baseline in the same run. Compare medians, e.g.:
//   bench_render --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// Pictures: building the seven presentations' views of one context (the baseline), against laying out
// and writing as SVG all seven presentations of views already built, and against doing both; the
// layout and SVG again in each display environment (light, Always-On, accessibility3, right to left, the
// 430-pt phone), with the scenes of other devices (watch, CarPlay, StandBy) in the default one.
// Text: measuring a text that was measured before (a cache hit), against shaping it afresh with HarfBuzz;
// a right-to-left Arabic line against a Latin one of as many characters (goal: at most 2x).
// SVG: bytes per picture with each face's subset embedded, against naming the faces only.
#include "clock/clock_live_activity.h"
#include "recording/recording_live_activity.h"
#include "render/draw/presentation.h"
#include "render/draw/scene.h"
#include "render/svg/svg_writer.h"
#include "render/text/text_layout.h"
#include "render/text/text_shaper.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace tessary;
using activity::Presentation;

const foundation::Date started{787654321};
const foundation::Date moment = started.addingTimeInterval(3725);

recording::RecordingContext recordingContext() {
    return {
        .attributes = {.noteName = "Lecture notes 12/3", .noteID = "7F3A9C2E-5B1D-4E8F-A6C4-2D9B0E1F3A57"},
        .state = {.phase = recording::Phase::recording,
                  .startedAt = started,
                  .statusText = "Recording in the lecture hall, second row",
                  .stopTitle = "Stop"},
    };
}

clock::ClockContext clockContext() {
    return {
        .attributes = {.noteName = "Thesis/Chapter 3"},
        .state = {.mode = clock::Mode::timer,
                  .runState = clock::RunState::running,
                  .startedAt = started,
                  .endsAt = started.addingTimeInterval(300),
                  .title = "Tea",
                  .detail = "Green tea, 5 minutes",
                  .finishedText = "Tea is ready"},
    };
}

// The seven views of one context, in the order of activity::allPresentations.
template <class Configuration, class Context>
std::vector<ui::View> buildSeven(const Configuration& configuration, const Context& context) {
    std::vector<ui::View> views;
    views.reserve(7);
    views.push_back(configuration.content(context));
    const auto island = configuration.dynamicIsland(context);
    for (auto& region : island.expanded())
        views.push_back(std::move(region.content));
    views.push_back(island.compactLeading());
    views.push_back(island.compactTrailing());
    views.push_back(island.minimal());
    return views;
}

std::size_t drawSeven(const std::vector<ui::View>& views,
                      const render::display::DisplayEnvironment& display = {}) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < views.size(); ++i)
        bytes += render::svg::writeSvg(render::draw::presentationPicture(
                                           views[i], activity::allPresentations[i], moment, display))
                     .size();
    return bytes;
}

template <class Widget, class Context> void BuildViews(benchmark::State& state, Context context) {
    const auto configuration = Widget().body();
    for (auto _ : state) {
        auto views = buildSeven(configuration, context);
        benchmark::DoNotOptimize(views);
    }
}

template <class Widget, class Context> void LayoutAndSvg(benchmark::State& state, Context context) {
    const auto views = buildSeven(Widget().body(), context);
    (void)drawSeven(views); // fonts opened and texts measured once, as after the first picture
    for (auto _ : state)
        benchmark::DoNotOptimize(drawSeven(views));
}

template <class Widget, class Context>
void LayoutAndSvgIn(benchmark::State& state, Context context, render::display::DisplayEnvironment display) {
    const auto views = buildSeven(Widget().body(), context);
    (void)drawSeven(views, display);
    for (auto _ : state)
        benchmark::DoNotOptimize(drawSeven(views, display));
}

// The watch, CarPlay and StandBy pictures of one activity whose views are built.
template <class Widget, class Context> void OtherDevicesSvg(benchmark::State& state, Context context) {
    const auto views = buildSeven(Widget().body(), context);
    const render::draw::ShownActivity shown{.lockScreen = views[0],
                                            .expanded = {views[1], views[2], views[3]},
                                            .compactLeading = views[4],
                                            .compactTrailing = views[5],
                                            .minimal = views[6],
                                            .relevanceScore = std::nullopt,
                                            .startedAt = started};
    const auto draw = [&] {
        std::size_t bytes = 0;
        for (const auto scene :
             {render::draw::Scene::watch, render::draw::Scene::carPlay, render::draw::Scene::standBy})
            bytes += render::svg::writeSvg(render::draw::scenePicture({&shown, 1}, scene, moment)).size();
        return bytes;
    };
    (void)draw();
    for (auto _ : state)
        benchmark::DoNotOptimize(draw());
}

template <class Widget, class Context> void BuildLayoutAndSvg(benchmark::State& state, Context context) {
    const auto configuration = Widget().body();
    (void)drawSeven(buildSeven(configuration, context));
    for (auto _ : state)
        benchmark::DoNotOptimize(drawSeven(buildSeven(configuration, context)));
}

void BM_Recording_BuildSevenViews(benchmark::State& s) {
    BuildViews<recording::RecordingLiveActivity>(s, recordingContext());
}
void BM_Recording_LayoutAndSvgSeven(benchmark::State& s) {
    LayoutAndSvg<recording::RecordingLiveActivity>(s, recordingContext());
}
void BM_Recording_BuildLayoutAndSvgSeven(benchmark::State& s) {
    BuildLayoutAndSvg<recording::RecordingLiveActivity>(s, recordingContext());
}
void BM_Clock_BuildSevenViews(benchmark::State& s) {
    BuildViews<clock::ClockLiveActivity>(s, clockContext());
}
void BM_Clock_LayoutAndSvgSeven(benchmark::State& s) {
    LayoutAndSvg<clock::ClockLiveActivity>(s, clockContext());
}
void BM_Clock_BuildLayoutAndSvgSeven(benchmark::State& s) {
    BuildLayoutAndSvg<clock::ClockLiveActivity>(s, clockContext());
}

const render::display::DisplayEnvironment lightEnvironment{.appearance = render::display::Appearance::light};
const render::display::DisplayEnvironment alwaysOnEnvironment{.luminanceReduced = true};
const render::display::DisplayEnvironment accessibility3Environment{
    .textSize = render::display::ContentSizeCategory::accessibility3};
const render::display::DisplayEnvironment rightToLeftEnvironment{
    .layoutDirection = render::display::LayoutDirection::rightToLeft};
const render::display::DisplayEnvironment phone430Environment{.device =
                                                                  render::display::DeviceClass::phone430};

void BM_Recording_LayoutAndSvgSevenIn(benchmark::State& s, render::display::DisplayEnvironment display) {
    LayoutAndSvgIn<recording::RecordingLiveActivity>(s, recordingContext(), display);
}
void BM_Clock_LayoutAndSvgSevenIn(benchmark::State& s, render::display::DisplayEnvironment display) {
    LayoutAndSvgIn<clock::ClockLiveActivity>(s, clockContext(), display);
}
void BM_Recording_WatchCarPlayStandBySvg(benchmark::State& s) {
    OtherDevicesSvg<recording::RecordingLiveActivity>(s, recordingContext());
}
void BM_Clock_WatchCarPlayStandBySvg(benchmark::State& s) {
    OtherDevicesSvg<clock::ClockLiveActivity>(s, clockContext());
}

constexpr std::string_view measuredText = "Recording in the lecture hall, second row";

render::text::TextLayoutRules captionRules() {
    const render::text::TextStyle style = render::text::textStyle(ui::Font::caption);
    return {.style = style,
            .lineLimit = 2,
            .ellipsisWidth =
                render::text::TextShaper::shared().shape("\u2026", {.weight = style.weight})->width};
}

// The size of a text at a width, from the shaper's cache.
void BM_Text_MeasureCached(benchmark::State& state) {
    auto& shaper = render::text::TextShaper::shared();
    const auto rules = captionRules();
    (void)shaper.shape(measuredText, {.weight = rules.style.weight, .tabularDigits = false});
    for (auto _ : state) {
        const auto shaped =
            shaper.shape(measuredText, {.weight = rules.style.weight, .tabularDigits = false});
        benchmark::DoNotOptimize(render::text::layoutText(*shaped, rules, {140, std::nullopt}).size);
    }
}

// The size of the same text at the same width, shaped afresh.
void BM_Text_MeasureFreshShape(benchmark::State& state) {
    const auto rules = captionRules();
    for (auto _ : state) {
        const auto shaped = render::text::TextShaper::shapeUncached(
            measuredText, {.weight = rules.style.weight, .tabularDigits = false});
        benchmark::DoNotOptimize(render::text::layoutText(shaped, rules, {140, std::nullopt}).size);
    }
}

// Shaping and setting a status line of 120 characters in two lines of 140 points, as the views do:
// Latin, against Arabic of the same number of characters (bidirectional runs, a fallback face, joining
// forms, the ellipsis at the line's logical end on the left).
std::string repeatedTo(std::string_view words, std::size_t characters) {
    std::string out;
    std::size_t count = 0;
    while (count < characters)
        for (std::size_t i = 0; i < words.size() && count < characters; ++i) {
            out += words[i];
            count += (static_cast<unsigned char>(words[i]) & 0xC0) != 0x80 ? 1 : 0;
        }
    return out;
}
const std::string latinLine = repeatedTo("Recording in the lecture hall, second row by the window ", 120);
const std::string arabicLine =
    repeatedTo("\u062c\u0627\u0631\u064d \u0627\u0644\u062a\u0633\u062c\u064a\u0644 \u0641\u064a "
               "\u0642\u0627\u0639\u0629 \u0627\u0644\u0645\u062d\u0627\u0636\u0631\u0627\u062a ",
               120);

void ShapeAndSet(benchmark::State& state, const std::string& text) {
    const auto rules = captionRules();
    for (auto _ : state) {
        const auto shaped = render::text::TextShaper::shapeUncached(text, {.weight = rules.style.weight});
        benchmark::DoNotOptimize(render::text::layoutText(shaped, rules, {140, std::nullopt}).size);
    }
}
void BM_Text_ShapeAndSetLatin(benchmark::State& state) {
    ShapeAndSet(state, latinLine);
}
void BM_Text_ShapeAndSetArabic(benchmark::State& state) {
    ShapeAndSet(state, arabicLine);
}

// The seven pictures of the recording as SVG: bytes per picture (counter "bytes") with a subset of each
// face embedded, as `render` writes them, against naming the faces only, as a page that embeds each
// face once does. Subsets are kept per face and character set, so after the first picture the time is
// that of writing them; the first subsetting of the seven took 5.9 ms (median of 5) when measured.
void SvgBytes(benchmark::State& state, bool embedFaces) {
    const auto views = buildSeven(recording::RecordingLiveActivity().body(), recordingContext());
    std::vector<render::draw::Picture> pictures;
    for (std::size_t i = 0; i < views.size(); ++i)
        pictures.push_back(
            render::draw::presentationPicture(views[i], activity::allPresentations[i], moment));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& picture : pictures)
            bytes += render::svg::writeSvg(picture, {.embedFaces = embedFaces}).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(pictures.size());
}
void BM_Svg_SevenWithFaceSubsets(benchmark::State& state) {
    SvgBytes(state, true);
}
void BM_Svg_SevenNamingFaces(benchmark::State& state) {
    SvgBytes(state, false);
}

BENCHMARK(BM_Recording_BuildSevenViews);
BENCHMARK(BM_Recording_LayoutAndSvgSeven);
BENCHMARK(BM_Recording_BuildLayoutAndSvgSeven);
BENCHMARK(BM_Clock_BuildSevenViews);
BENCHMARK(BM_Clock_LayoutAndSvgSeven);
BENCHMARK(BM_Clock_BuildLayoutAndSvgSeven);
BENCHMARK_CAPTURE(BM_Recording_LayoutAndSvgSevenIn, light, lightEnvironment);
BENCHMARK_CAPTURE(BM_Recording_LayoutAndSvgSevenIn, alwaysOn, alwaysOnEnvironment);
BENCHMARK_CAPTURE(BM_Recording_LayoutAndSvgSevenIn, accessibility3, accessibility3Environment);
BENCHMARK_CAPTURE(BM_Recording_LayoutAndSvgSevenIn, rightToLeft, rightToLeftEnvironment);
BENCHMARK_CAPTURE(BM_Recording_LayoutAndSvgSevenIn, phone430, phone430Environment);
BENCHMARK_CAPTURE(BM_Clock_LayoutAndSvgSevenIn, light, lightEnvironment);
BENCHMARK_CAPTURE(BM_Clock_LayoutAndSvgSevenIn, alwaysOn, alwaysOnEnvironment);
BENCHMARK_CAPTURE(BM_Clock_LayoutAndSvgSevenIn, accessibility3, accessibility3Environment);
BENCHMARK_CAPTURE(BM_Clock_LayoutAndSvgSevenIn, rightToLeft, rightToLeftEnvironment);
BENCHMARK_CAPTURE(BM_Clock_LayoutAndSvgSevenIn, phone430, phone430Environment);
BENCHMARK(BM_Recording_WatchCarPlayStandBySvg);
BENCHMARK(BM_Clock_WatchCarPlayStandBySvg);
BENCHMARK(BM_Text_MeasureCached);
BENCHMARK(BM_Text_MeasureFreshShape);
BENCHMARK(BM_Text_ShapeAndSetLatin);
BENCHMARK(BM_Text_ShapeAndSetArabic);
BENCHMARK(BM_Svg_SevenNamingFaces);
BENCHMARK(BM_Svg_SevenWithFaceSubsets);

} // namespace
