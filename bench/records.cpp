// The records' JSON coding, equality and hash, each beside its baseline in the same run:
//   decoding a content state    vs the same decode (the same fields into the same struct, with the same
//                                  checks) written with simdjson's on-demand API, and written with
//                                  nlohmann/json; ours and on-demand read the JSON in place (it has
//                                  simdjson's padding after it);
//   hashing a content state     vs one XXH3 pass over the state's bytes (its texts' NFC forms, dates and
//                                  presence marks), for a freshly decoded state (its texts' digests
//                                  worked out in the hash: HashContentStateFresh) and for a state hashed
//                                  again (the digests of its texts over 22 bytes kept from the first
//                                  hash: HashContentStateRepeated);
//   equality and hash           vs the same XXH3 pass, on a state hashed again;
//   encoding                    vs nlohmann's dump of the same object;
//   NFC of a run of combining marks at 4, 16 and 64 KB, vs utf8proc's NFC and one XXH3 pass over it.
// Every benchmark but the fresh hash reports its heap allocations per iteration. Compare medians, e.g.:
//   bench_records --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "bench/support/allocation_counter.h"
#include "model/clock_activity_attributes.h"
#include "model/recording_activity_attributes.h"
#include "platform/foundation/hasher.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <utf8proc.h>
#include <vector>
#include <xxhash.h>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#define TESSARY_HAS_NLOHMANN 1
#endif

namespace {

using namespace tessary;
using bench_support::AllocationCounter;
using State = model::ClockActivityAttributes::ContentState;

// `json` with simdjson's padding of spare capacity after it, as a reader that keeps a line buffer has:
// every decoder below reads it in place.
std::string padded(std::string json) {
    json.reserve(json.size() + simdjson::SIMDJSON_PADDING);
    return json;
}

// A typical clock update of about 250 bytes, as the host app's encoder writes it.
const std::string typicalJson =
    padded(R"({"mode":"pomodoro","runState":"running","startedAt":787654321,"endsAt":787655821.5,)"
           R"("title":"Focus session","detail":"Chapter 3 draft, literature review and notes",)"
           R"("finishedText":"Time for a short break","pausedAt":787654400.25,"extra":[1,2,3]})");

// A large one of about 3.5 KB: long texts.
const std::string largeJson = [] {
    std::string text;
    while (text.size() < 1100)
        text += "Chapter 3 draft: literature review, notes on method and sources. ";
    return padded(R"({"mode":"timer","runState":"paused","startedAt":787654321,"endsAt":787655821,"title":")"
                  + text + R"(","detail":")" + text + R"(","finishedText":")" + text
                  + R"(","pausedAt":787654400.25})");
}();

const std::string& sample(std::int64_t which) {
    return which == 0 ? typicalJson : largeJson;
}

void DecodeContentState(benchmark::State& state) {
    const std::string& json = sample(state.range(0));
    foundation::JsonParser parser;
    const foundation::CodingPathLink top{nullptr, "contentState"};
    AllocationCounter allocations(state);
    for (auto _ : state) {
        State decoded = State::decode(foundation::JsonDecoder(parser.parse(json), &top));
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(DecodeContentState)->ArgName("large")->Arg(0)->Arg(1);

// Decoding and then hashing the new state: its texts' digests are worked out here, not kept.
void DecodeAndHashContentState(benchmark::State& state) {
    const std::string& json = sample(state.range(0));
    foundation::JsonParser parser;
    const foundation::CodingPathLink top{nullptr, "contentState"};
    AllocationCounter allocations(state);
    for (auto _ : state) {
        State decoded = State::decode(foundation::JsonDecoder(parser.parse(json), &top));
        benchmark::DoNotOptimize(foundation::hashValue(decoded));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(DecodeAndHashContentState)->ArgName("large")->Arg(0)->Arg(1);

// The same decode written with simdjson's on-demand API: one pass over the members, the first of each
// name counting and unknown ones skipped, stopping once all are found; a required member missing, a
// member of another type, a null where a value is required or an unknown raw value throws. Unlike
// JsonParser, on-demand checks the structure only of what it reads.
State decodeOnDemand(simdjson::ondemand::parser& parser, const std::string& json) {
    const auto fail = [](std::string_view what) {
        throw std::runtime_error(std::string(what));
    };
    simdjson::ondemand::document document;
    simdjson::ondemand::object object;
    if (parser.iterate(simdjson::padded_string_view(json.data(), json.size(), json.capacity())).get(document)
        || document.get_object().get(object))
        fail("typeMismatch");
    State decoded;
    const auto text = [&](simdjson::ondemand::value value) {
        std::string_view string;
        if (value.get_string().get(string))
            fail("typeMismatch");
        return string;
    };
    const auto date = [&](simdjson::ondemand::value value) {
        double seconds = 0;
        if (value.get_double().get(seconds) || !std::isfinite(seconds))
            fail("typeMismatch");
        return foundation::Date(seconds);
    };
    const auto& keys = State::codingKeys;
    constexpr unsigned all = (1u << keys.size()) - 1;
    unsigned found = 0;
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key))
            fail("dataCorrupted");
        std::size_t i = 0;
        while (i < keys.size() && keys[i] != key)
            ++i;
        if (i == keys.size() || (found & (1u << i)))
            continue;
        found |= 1u << i;
        simdjson::ondemand::value value = field.value();
        switch (i) {
        case 0:
            if (const auto mode = foundation::rawTextEnumFrom<State::Mode>(text(value)))
                decoded.mode = *mode;
            else
                fail("dataCorrupted mode");
            break;
        case 1:
            if (const auto runState = foundation::rawTextEnumFrom<State::RunState>(text(value)))
                decoded.runState = *runState;
            else
                fail("dataCorrupted runState");
            break;
        case 2:
            decoded.startedAt = date(value);
            break;
        case 3:
        case 4: {
            bool null = false;
            if (value.is_null().get(null))
                fail("typeMismatch");
            (i == 3 ? decoded.endsAt : decoded.pausedAt) = null ? std::nullopt : std::optional(date(value));
            break;
        }
        case 5:
            decoded.title = text(value);
            break;
        case 6:
            decoded.detail = text(value);
            break;
        default:
            decoded.finishedText = text(value);
        }
        if (found == all)
            break;
    }
    // Every member but the optional dates (endsAt, pausedAt) is required.
    if ((found | 0b11000) != all)
        fail("keyNotFound");
    return decoded;
}

void DecodeContentStateWithSimdjsonOnDemand(benchmark::State& state) {
    const std::string& json = sample(state.range(0));
    simdjson::ondemand::parser parser;
    // The parser's buffers allocated, as ours are kept; and the same state as ours decodes.
    if (!(decodeOnDemand(parser, json)
          == State::decode(foundation::JsonDecoder(foundation::JsonDocument::parse(json).root(), nullptr))))
        state.SkipWithError("decodes another state than ours");
    AllocationCounter allocations(state);
    for (auto _ : state) {
        State decoded = decodeOnDemand(parser, json);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(DecodeContentStateWithSimdjsonOnDemand)->ArgName("large")->Arg(0)->Arg(1);

#ifdef TESSARY_HAS_NLOHMANN
// The same decode, with the same checks, written with nlohmann/json.
std::optional<foundation::Date> nlohmannDate(const nlohmann::json& object, const char* key, bool required) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        if (required)
            throw std::runtime_error(std::string("keyNotFound ") + key);
        return std::nullopt;
    }
    if (!member->is_number())
        throw std::runtime_error(std::string("typeMismatch ") + key);
    return foundation::Date(member->get<double>());
}

std::string nlohmannString(const nlohmann::json& object, const char* key) {
    const auto member = object.find(key);
    if (member == object.end())
        throw std::runtime_error(std::string("keyNotFound ") + key);
    if (!member->is_string())
        throw std::runtime_error(std::string("typeMismatch ") + key);
    return member->get<std::string>();
}

template <class E> E nlohmannRaw(const nlohmann::json& object, const char* key) {
    if (auto value = foundation::rawTextEnumFrom<E>(nlohmannString(object, key)))
        return *value;
    throw std::runtime_error(std::string("dataCorrupted ") + key);
}

State decodeWithNlohmann(const std::string& json) {
    const auto object = nlohmann::json::parse(json);
    if (!object.is_object())
        throw std::runtime_error("typeMismatch");
    State decoded;
    decoded.mode = nlohmannRaw<State::Mode>(object, "mode");
    decoded.runState = nlohmannRaw<State::RunState>(object, "runState");
    decoded.startedAt = *nlohmannDate(object, "startedAt", true);
    decoded.endsAt = nlohmannDate(object, "endsAt", false);
    decoded.pausedAt = nlohmannDate(object, "pausedAt", false);
    decoded.title = nlohmannString(object, "title");
    decoded.detail = nlohmannString(object, "detail");
    decoded.finishedText = nlohmannString(object, "finishedText");
    return decoded;
}

void DecodeContentStateWithNlohmann(benchmark::State& state) {
    const std::string& json = sample(state.range(0));
    AllocationCounter allocations(state);
    for (auto _ : state) {
        State decoded = decodeWithNlohmann(json);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(json.size()));
}
BENCHMARK(DecodeContentStateWithNlohmann)->ArgName("large")->Arg(0)->Arg(1);
#endif

State decoded(const std::string& json) {
    const auto document = foundation::JsonDocument::parse(json);
    return State::decode(foundation::JsonDecoder(document.root(), nullptr));
}

State withTexts(std::string title, std::string detail, std::string finishedText) {
    State state = decoded(typicalJson);
    state.title = std::move(title);
    state.detail = std::move(detail);
    state.finishedText = std::move(finishedText);
    return state;
}

// Texts of the typical state: 0 ASCII; 1 French, precomposed as the host app sends it (every letter
// below U+0300, so still hashed in place); 2 Vietnamese, whose letters lie above U+0300 and must be
// normalized.
State sampleState(std::int64_t texts) {
    if (texts == 1)
        return withTexts("Séance de travail à l'école",
                         "Brouillon du chapitre 3 : revue de littérature, écrits",
                         "C'est l'heure d'une pause bien méritée");
    if (texts == 2)
        return withTexts("Phiên làm việc tập trung", "Bản nháp chương 3: tổng quan tài liệu và ghi chú",
                         "Đã đến giờ nghỉ ngơi một chút");
    return withTexts("Focus session at the library", "Chapter 3 draft, literature review and notes",
                     "Time for a short, well-earned break");
}

// The state's bytes in one buffer: each text's NFC form and a terminator, each date's 8 bytes, a presence
// byte before each optional date.
std::string stateBytes(const State& s) {
    struct Recorder {
        std::string bytes;
        void text(const foundation::UnicodeString& text) {
            bytes += text.nfc();
            bytes += '\xFF';
        }
        void date(foundation::Date date) {
            const double seconds = date.timeIntervalSinceReferenceDate();
            bytes.append(reinterpret_cast<const char*>(&seconds), sizeof seconds);
        }
        void optionalDate(const std::optional<foundation::Date>& date) {
            bytes += date ? '\1' : '\0';
            if (date)
                this->date(*date);
        }
    } recorder;
    recorder.text(std::string(foundation::rawValue(s.mode)));
    recorder.text(std::string(foundation::rawValue(s.runState)));
    recorder.date(s.startedAt);
    recorder.optionalDate(s.endsAt);
    recorder.optionalDate(s.pausedAt);
    recorder.text(s.title);
    recorder.text(s.detail);
    recorder.text(s.finishedText);
    return recorder.bytes;
}

// A state hashed again and again: the digests of its texts over 22 bytes are worked out by the first
// hash and kept, so each hash reads them and hashes ten words.
void HashContentStateRepeated(benchmark::State& state) {
    const State value = sampleState(state.range(0));
    AllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::hashValue(value));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stateBytes(value).size()));
}
BENCHMARK(HashContentStateRepeated)->ArgName("texts")->Arg(0)->Arg(1)->Arg(2);

// A freshly decoded state hashed once, as check and the phone hash each state they decode: every text's
// digest is worked out in the hash (its NFC check and XXH3 pass) and then the ten words are hashed. The
// states are decoded a batch at a time with the timer paused (a pause costs about a microsecond, a
// thousandth of it per hash); the batch's decoding allocates, so no allocations are reported here.
void HashContentStateFresh(benchmark::State& state) {
    const std::string json = padded(foundation::encodedJson(sampleState(state.range(0))));
    foundation::JsonParser parser;
    constexpr std::size_t batch = 1024;
    std::vector<State> fresh;
    fresh.reserve(batch);
    const auto decodeBatch = [&] {
        fresh.clear();
        for (std::size_t i = 0; i < batch; ++i)
            fresh.push_back(State::decode(foundation::JsonDecoder(parser.parse(json), nullptr)));
    };
    decodeBatch();
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == batch) {
            state.PauseTiming();
            decodeBatch();
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(foundation::hashValue(fresh[next++]));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stateBytes(fresh.front()).size()));
}
BENCHMARK(HashContentStateFresh)->ArgName("texts")->Arg(0)->Arg(1)->Arg(2);

// Two equal states held apart (no shared buffers), compared and hashed again (digests kept).
void EqualityAndHashOfContentState(benchmark::State& state) {
    const State a = sampleState(state.range(0));
    const State b = sampleState(state.range(0));
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
        benchmark::DoNotOptimize(foundation::hashValue(a));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stateBytes(a).size()));
}
BENCHMARK(EqualityAndHashOfContentState)->ArgName("texts")->Arg(0)->Arg(1)->Arg(2);

// An accented text written with combining marks in one state and precomposed in the other: equal,
// and both must be normalized to see it.
void EqualityOfCanonicallyEquivalentStates(benchmark::State& state) {
    const State a = sampleState(1);
    const State b = withTexts("Se\xCC\x81"
                              "ance de travail a\xCC\x80 l'e\xCC\x81"
                              "cole",
                              std::string(a.detail.utf8()), std::string(a.finishedText.utf8()));
    if (!(a == b))
        state.SkipWithError("not equal");
    AllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(EqualityOfCanonicallyEquivalentStates);

void XXH3OnePassOverTheStateBytes(benchmark::State& state) {
    const std::string bytes = stateBytes(sampleState(state.range(0)));
    const std::uint64_t seed = foundation::Hasher::processSeed();
    AllocationCounter allocations(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(XXH3_64bits_withSeed(bytes.data(), bytes.size(), seed));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(XXH3OnePassOverTheStateBytes)->ArgName("texts")->Arg(0)->Arg(1)->Arg(2);

void EncodeContentState(benchmark::State& state) {
    const State value = decoded(sample(state.range(0)));
    AllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::encodedJson(value));
}
BENCHMARK(EncodeContentState)->ArgName("large")->Arg(0)->Arg(1);

#ifdef TESSARY_HAS_NLOHMANN
void NlohmannDumpOfTheSameObject(benchmark::State& state) {
    const nlohmann::ordered_json object =
        nlohmann::ordered_json::parse(foundation::encodedJson(decoded(sample(state.range(0)))));
    AllocationCounter allocations(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(object.dump());
}
BENCHMARK(NlohmannDumpOfTheSameObject)->ArgName("large")->Arg(0)->Arg(1);
#endif

// A base letter and then marks of two alternating classes, `bytes` long: every mark must move.
std::string combiningRun(std::int64_t bytes) {
    std::string text = "a";
    for (bool below = false; static_cast<std::int64_t>(text.size()) + 2 <= bytes; below = !below)
        text += below ? "\xCC\x96" : "\xCC\x81"; // U+0316 (class 220), U+0301 (class 230)
    return text;
}

// The digest a text's hash is made from, worked out afresh each time (a text keeps it once known).
void HashOfCombiningMarkRun(benchmark::State& state) {
    const std::string text = combiningRun(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::UnicodeString::normalDigest(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HashOfCombiningMarkRun)
    ->ArgName("bytes")
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65536)
    ->Unit(benchmark::kMicrosecond);

// utf8proc's NFC of the same run, then one XXH3 pass over it: the same work as the digest above.
void Utf8procNfcOfCombiningMarkRun(benchmark::State& state) {
    const std::string text = combiningRun(state.range(0));
    for (auto _ : state) {
        utf8proc_uint8_t* out = nullptr;
        const utf8proc_ssize_t length =
            utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                         static_cast<utf8proc_ssize_t>(text.size()), &out,
                         static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
        if (length < 0) {
            state.SkipWithError("utf8proc failed");
            break;
        }
        benchmark::DoNotOptimize(XXH3_64bits(out, static_cast<std::size_t>(length)));
        std::free(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Utf8procNfcOfCombiningMarkRun)
    ->ArgName("bytes")
    ->Arg(4096)
    ->Arg(16384)
    ->Arg(65536)
    ->Unit(benchmark::kMicrosecond);

} // namespace
