// An activity's whole life, each beside its baseline in the same run:
//   checking a timeline of 10,000 payloads (check's whole work: envelopes, decoding, re-encoding,
//     hashing, warnings and the phone's verdicts, one JSON line each)
//                               vs decoding the same 10,000 content states alone (parse and decode),
//                                  and vs reading the payloads alone (parse, envelope, both halves);
//   render --at on a timeline of 1,000 and of 10,000 events (read every line, run the platform's rules,
//     build and dump the views shown): its time per event stays the same, and Google Benchmark fits
//     the complexity.
// Compare medians, e.g.:
//   bench_timeline --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "host/input/timeline.h"

#include "entry/tessary_live_activity_bundle.h"
#include "host/check/push_check.h"
#include "host/input/activity_input.h"
#include "host/input/activity_views.h"
#include "model/clock_activity_attributes.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace tessary;
using State = model::ClockActivityAttributes::ContentState;

constexpr double startSince2001 = 787654321;
constexpr double startSince1970 = startSince2001 + foundation::Date::unixEpochOffset;

// The content state of the clock's n-th push: a pomodoro paused and resumed every minute.
std::string contentState(int n) {
    const std::string startedAt = std::to_string(static_cast<long long>(startSince2001) + n);
    const std::string endsAt = std::to_string(static_cast<long long>(startSince2001) + n + 1500);
    return R"({"mode":"pomodoro","runState":")" + std::string(n % 2 ? "paused" : "running")
           + R"(","startedAt":)" + startedAt + R"(,"endsAt":)" + endsAt
           + (n % 2 ? R"(,"pausedAt":)" + startedAt : std::string()) + R"(,"title":"Focus session )"
           + std::to_string(n)
           + R"(","detail":"Chapter 3 draft, literature review and notes","finishedText":"Time for a short break"})";
}

struct Sample {
    std::string timeline;                   // JSON Lines, as a server sent them
    std::vector<std::string> contentStates; // the same content states, alone
};

Sample sample(int events) {
    Sample sample;
    for (int n = 0; n < events; ++n) {
        const std::string timestamp = std::to_string(static_cast<long long>(startSince1970) + n);
        std::string line = R"({"aps":{"timestamp":)" + timestamp + R"(,"event":")"
                           + (n == 0 ? "start" : "update") + R"(","content-state":)" + contentState(n)
                           + R"(,"stale-date":)"
                           + std::to_string(static_cast<long long>(startSince1970) + n + 1500);
        if (n == 0)
            line += R"(,"attributes-type":"ClockActivityAttributes","attributes":{"noteName":"Thesis"},)"
                    R"("alert":{"title":"Focus","body":"25 minutes"})";
        sample.timeline += line + "}}\n";
        sample.contentStates.push_back(contentState(n));
    }
    return sample;
}

const Sample& tenThousand() {
    static const Sample instance = sample(10000);
    return instance;
}

void CheckTimeline(benchmark::State& state) {
    const Sample& input = tenThousand();
    foundation::JsonParser parser;
    for (auto _ : state) {
        std::size_t bytes = 0;
        const auto checked = host::check::checkPushes(
            "timeline.jsonl", input.timeline, host::input::InputKind::timeline, nullptr, parser,
            [&](std::string_view line) { bytes += line.size() + 1; });
        if (!checked.ok)
            state.SkipWithError("the timeline does not check");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(CheckTimeline)->Unit(benchmark::kMillisecond);

void DecodeContentStatesAlone(benchmark::State& state) {
    const Sample& input = tenThousand();
    foundation::JsonParser parser;
    const foundation::CodingPathLink top{nullptr, "content-state"};
    for (auto _ : state) {
        for (const std::string& json : input.contentStates) {
            State decoded = State::decode(foundation::JsonDecoder(parser.parse(json), &top));
            benchmark::DoNotOptimize(decoded);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(DecodeContentStatesAlone)->Unit(benchmark::kMillisecond);

// What any reader of the payloads does before it can say anything: parse each line, read its envelope
// and decode its halves through the table of activity types.
void ReadPayloadsAlone(benchmark::State& state) {
    const Sample& input = tenThousand();
    const auto lines = host::input::timelineLines(input.timeline);
    foundation::JsonParser parser;
    for (auto _ : state) {
        host::input::TimelineType type(nullptr);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto read = host::input::readPush(lines[i].bytes, i == 0, type, parser);
            benchmark::DoNotOptimize(read);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(ReadPayloadsAlone)->Unit(benchmark::kMillisecond);

void RenderTimelineAt(benchmark::State& state) {
    const Sample input = sample(static_cast<int>(state.range(0)));
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    const std::vector presentations(activity::allPresentations.begin(), activity::allPresentations.end());
    for (auto _ : state) {
        const auto activity = host::input::ActivityInput::read(input.timeline);
        const auto at = activity.start().addingTimeInterval(static_cast<double>(state.range(0)) / 2);
        const auto shown = activity.at(at, false, bundle);
        std::string json;
        {
            foundation::JsonWriter writer(json);
            host::input::writeViewsJson(writer, *shown.views, presentations, at);
        }
        benchmark::DoNotOptimize(json);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RenderTimelineAt)
    ->ArgName("events")
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
