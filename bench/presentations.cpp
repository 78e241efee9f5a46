// Building every presentation of one activity context, against decoding that context's content state
// from its JSON, side by side in one run; and building with texts of 10 KB against 100 KB. Each benchmark
// also reports the heap allocations and bytes it makes per iteration. Compare medians, e.g.:
//   bench_presentations --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "bench/support/allocation_counter.h"
#include "clock/clock_live_activity.h"
#include "model/clock_activity_attributes.h"
#include "model/recording_activity_attributes.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_document.h"
#include "recording/recording_live_activity.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <string_view>

namespace {

using namespace tessary;
using bench_support::AllocationCounter;

constexpr std::string_view recordingAttributesJson =
    R"({"noteID":"7F3A9C2E-5B1D-4E8F-A6C4-2D9B0E1F3A57","noteName":"Lecture notes 12/3"})";
constexpr std::string_view recordingStateJson =
    R"({"phase":"recording","startedAt":787654321,"statusText":"Recording","stopTitle":"Stop"})";
constexpr std::string_view clockAttributesJson = R"({"noteName":"Thesis/Chapter 3"})";
constexpr std::string_view clockStateJson =
    R"({"mode":"timer","runState":"running","startedAt":787654321,"endsAt":787654621,"title":"Tea",)"
    R"("detail":"Green tea, 5 minutes","finishedText":"Tea is ready"})";

template <class A>
activity::ActivityViewContext<A> decodedContext(std::string_view attributesJson, std::string_view stateJson) {
    foundation::JsonParser attributesParser, stateParser;
    const foundation::JsonDecoder attributes(attributesParser.parse(attributesJson), nullptr);
    const foundation::JsonDecoder state(stateParser.parse(stateJson), nullptr);
    return {A::decode(attributes), A::ContentState::decode(state), false};
}

// Baseline: the content state from its JSON text, parser reused as the host's loop reuses it.
template <class A> void decodeContentState(benchmark::State& state, std::string_view json) {
    foundation::JsonParser parser;
    AllocationCounter allocations(state);
    for (auto _ : state) {
        const foundation::JsonDecoder decoder(parser.parse(json), nullptr);
        auto decoded = A::ContentState::decode(decoder);
        benchmark::DoNotOptimize(decoded);
    }
}

// The lock screen and the six Dynamic Island views of `context`, each builder called once, from the
// configuration that the bundle keeps.
template <class Widget, class A>
void buildEveryView(benchmark::State& state, const activity::ActivityViewContext<A>& context) {
    const auto configuration = Widget().body();
    AllocationCounter allocations(state);
    for (auto _ : state) {
        auto lockScreen = configuration.content(context);
        const auto island = configuration.dynamicIsland(context);
        auto regions = island.expanded();
        auto compactLeading = island.compactLeading();
        auto compactTrailing = island.compactTrailing();
        auto minimal = island.minimal();
        benchmark::DoNotOptimize(lockScreen);
        benchmark::DoNotOptimize(regions);
        benchmark::DoNotOptimize(compactLeading);
        benchmark::DoNotOptimize(compactTrailing);
        benchmark::DoNotOptimize(minimal);
    }
}

template <class Widget, class A>
void buildPresentations(benchmark::State& state, std::string_view attributesJson,
                        std::string_view stateJson) {
    buildEveryView<Widget>(state, decodedContext<A>(attributesJson, stateJson));
}

void BM_Recording_DecodeContentState(benchmark::State& state) {
    decodeContentState<model::RecordingActivityAttributes>(state, recordingStateJson);
}
void BM_Recording_BuildSevenPresentations(benchmark::State& state) {
    buildPresentations<recording::RecordingLiveActivity, model::RecordingActivityAttributes>(
        state, recordingAttributesJson, recordingStateJson);
}
void BM_Clock_DecodeContentState(benchmark::State& state) {
    decodeContentState<model::ClockActivityAttributes>(state, clockStateJson);
}
void BM_Clock_BuildSevenPresentations(benchmark::State& state) {
    buildPresentations<clock::ClockLiveActivity, model::ClockActivityAttributes>(state, clockAttributesJson,
                                                                                 clockStateJson);
}

// Every text of the context `bytes` long: building must grow with the texts no faster than they do
// (100 KB costs at most 10x 10 KB), which holds only when views share the context's texts.
std::string longText(std::int64_t bytes) {
    std::string text;
    while (static_cast<std::int64_t>(text.size()) < bytes)
        text += "Lecture notes, chapter 3: ";
    text.resize(static_cast<std::size_t>(bytes));
    return text;
}

template <class Widget, class A>
void buildWithLongTexts(benchmark::State& state, activity::ActivityViewContext<A> context) {
    buildEveryView<Widget>(state, context);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_Recording_BuildSevenPresentationsWithLongTexts(benchmark::State& state) {
    const std::string text = longText(state.range(0));
    auto context =
        decodedContext<model::RecordingActivityAttributes>(recordingAttributesJson, recordingStateJson);
    context.attributes.noteName = text;
    context.attributes.noteID = text;
    context.state.statusText = text;
    context.state.stopTitle = text;
    buildWithLongTexts<recording::RecordingLiveActivity>(state, context);
}
void BM_Clock_BuildSevenPresentationsWithLongTexts(benchmark::State& state) {
    const std::string text = longText(state.range(0));
    auto context = decodedContext<model::ClockActivityAttributes>(clockAttributesJson, clockStateJson);
    context.attributes.noteName = text;
    context.state.title = text;
    context.state.detail = text;
    context.state.finishedText = text;
    buildWithLongTexts<clock::ClockLiveActivity>(state, context);
}

BENCHMARK(BM_Recording_DecodeContentState);
BENCHMARK(BM_Recording_BuildSevenPresentations);
BENCHMARK(BM_Clock_DecodeContentState);
BENCHMARK(BM_Clock_BuildSevenPresentations);
BENCHMARK(BM_Recording_BuildSevenPresentationsWithLongTexts)->ArgName("bytes")->Arg(10240)->Arg(102400);
BENCHMARK(BM_Clock_BuildSevenPresentationsWithLongTexts)->ArgName("bytes")->Arg(10240)->Arg(102400);

} // namespace
