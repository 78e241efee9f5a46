#include "decoding.h"
#include "model/recording_activity_attributes.h"
#include "platform/foundation/hasher.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tessary::model {
namespace {

using namespace testing;
using namespace std::string_literals;
using Kind = foundation::DecodingError::Kind;
using State = RecordingActivityAttributes::ContentState;
using Phase = State::Phase;

const State recording{
    .phase = Phase::recording, .startedAt = Date(787654321), .statusText = "Recording", .stopTitle = "Stop"};

TEST(RecordingContentState, DecodesWithClockStoppedAtAbsentPresentOrNull) {
    const std::string head =
        R"({"stopTitle":"Stop","statusText":"Recording","phase":"recording","startedAt":787654321)";
    EXPECT_EQ(decoded<State>(head + "}"), recording);
    EXPECT_EQ(decoded<State>(head + R"(,"clockStoppedAt":null})"), recording);
    EXPECT_EQ(decoded<State>(head + R"(,"clockStoppedAt":787654999.5,"color":"red"})").clockStoppedAt,
              Date(787654999.5));
}

class RecordingContentStateFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecordingContentStateFailure, FailsWholeWithKindAndPath) {
    const auto error = decodingError<State>(GetParam().json);
    ASSERT_TRUE(error) << "decoded";
    EXPECT_EQ(error->kind(), GetParam().kind) << error->debugDescription();
    EXPECT_EQ(error->codingPath(), GetParam().path);
}

std::string withMember(const std::string& member) {
    return R"({"phase":"recording","startedAt":787654321,"statusText":"Recording",)" + member + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordingContentStateFailure,
    ::testing::Values(FailureCase{"MissingStopTitle",
                                  withMember(R"("clockStoppedAt":787654999)"),
                                  Kind::keyNotFound,
                                  {"contentState", "stopTitle"}},
                      FailureCase{"CapitalisedPhase",
                                  R"({"phase":"Recording","startedAt":1,"statusText":"","stopTitle":""})",
                                  Kind::dataCorrupted,
                                  {"contentState", "phase"}},
                      FailureCase{"PhaseFromTheClock",
                                  R"({"phase":"paused","startedAt":1,"statusText":"","stopTitle":""})",
                                  Kind::dataCorrupted,
                                  {"contentState", "phase"}},
                      FailureCase{"EmptyPhase",
                                  R"({"phase":"","startedAt":1,"statusText":"","stopTitle":""})",
                                  Kind::dataCorrupted,
                                  {"contentState", "phase"}},
                      FailureCase{"PhaseWithSpace",
                                  R"({"phase":"saved ","startedAt":1,"statusText":"","stopTitle":""})",
                                  Kind::dataCorrupted,
                                  {"contentState", "phase"}},
                      FailureCase{"PhaseAsNumber",
                                  R"({"phase":0,"startedAt":1,"statusText":"","stopTitle":""})",
                                  Kind::typeMismatch,
                                  {"contentState", "phase"}},
                      FailureCase{"MissingStartedAt",
                                  R"({"phase":"saved","statusText":"","stopTitle":""})",
                                  Kind::keyNotFound,
                                  {"contentState", "startedAt"}},
                      FailureCase{"NullStartedAt",
                                  R"({"phase":"saved","startedAt":null,"statusText":"","stopTitle":""})",
                                  Kind::valueNotFound,
                                  {"contentState", "startedAt"}},
                      FailureCase{"ClockStoppedAtAsString",
                                  withMember(R"("clockStoppedAt":"2025-12-17T08:52:01Z","stopTitle":"")"),
                                  Kind::typeMismatch,
                                  {"contentState", "clockStoppedAt"}},
                      FailureCase{"ClockStoppedAtAsBool",
                                  withMember(R"("clockStoppedAt":false,"stopTitle":"")"),
                                  Kind::typeMismatch,
                                  {"contentState", "clockStoppedAt"}},
                      FailureCase{"NullStopTitle",
                                  withMember(R"("stopTitle":null)"),
                                  Kind::valueNotFound,
                                  {"contentState", "stopTitle"}},
                      FailureCase{"NumberStatusText",
                                  R"({"phase":"saved","startedAt":1,"statusText":7,"stopTitle":""})",
                                  Kind::typeMismatch,
                                  {"contentState", "statusText"}},
                      FailureCase{"NotAnObject", R"(["recording"])", Kind::typeMismatch, {"contentState"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RecordingAttributes, DecodeByExactKeysAndIgnoreOthers) {
    const auto attributes = decoded<RecordingActivityAttributes>(
        R"({"noteID":"N1","color":"red","noteName":"Lecture 12\/3"})", "attributes");
    EXPECT_EQ(attributes.noteName, UnicodeString("Lecture 12/3"));
    EXPECT_EQ(attributes.noteID, UnicodeString("N1"));

    const auto error =
        decodingError<RecordingActivityAttributes>(R"({"noteName":"x","noteId":"N1"})", "attributes");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::keyNotFound);
    EXPECT_EQ(error->codingPath(), (std::vector<std::string>{"attributes", "noteID"}));
}

TEST(RecordingEncoding, WritesMembersInOrderAndLeavesAbsentDatesOut) {
    EXPECT_EQ(foundation::encodedJson(recording),
              R"({"phase":"recording","startedAt":787654321,"statusText":"Recording","stopTitle":"Stop"})");
    State stopped = recording;
    stopped.phase = Phase::stopped;
    stopped.clockStoppedAt = Date(787654999.5);
    EXPECT_EQ(foundation::encodedJson(stopped),
              R"({"phase":"stopped","startedAt":787654321,)"
              R"("clockStoppedAt":787654999.5,"statusText":"Recording","stopTitle":"Stop"})");
    EXPECT_EQ(foundation::encodedJson(RecordingActivityAttributes{.noteName = "a/b", .noteID = "N"}),
              R"({"noteName":"a/b","noteID":"N"})");
}

TEST(RecordingEncoding, RoundTripsEveryPhaseAndAnyText) {
    for (const auto& [phase, raw] : foundation::RawTextEnumTraits<Phase>::values) {
        State state = recording;
        state.phase = phase;
        state.clockStoppedAt = Date(-0.25);
        state.statusText = "\"quoted\"\n\0 caf\xC3\xA9 \xF0\x9F\x8E\x99"s;
        EXPECT_EQ(roundTripped(state), state) << raw;
        EXPECT_EQ(roundTripped(state).statusText.utf8(), state.statusText.utf8());
    }
}

struct PairCase {
    const char* name;
    State a;
    State b;
    bool equal;
};

State with(auto change) {
    State state = recording;
    change(state);
    return state;
}

class RecordingEquality : public ::testing::TestWithParam<PairCase> {};

TEST_P(RecordingEquality, EqualStatesHashAlike) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    if (c.equal)
        EXPECT_EQ(foundation::hashValue(c.a), foundation::hashValue(c.b));
    else
        EXPECT_NE(foundation::hashValue(c.a), foundation::hashValue(c.b));
    EXPECT_EQ(c.a == c.b, c.equal) << "once the texts know their digests";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordingEquality,
    ::testing::Values(
        PairCase{"Same", recording, recording, true},
        PairCase{"ClockStoppedAtAbsentAndPresent", recording,
                 with([](State& s) { s.clockStoppedAt = Date(787654999); }), false},
        PairCase{"ClockStoppedAtAtDifferentInstants", with([](State& s) { s.clockStoppedAt = Date(1); }),
                 with([](State& s) { s.clockStoppedAt = Date(2); }), false},
        PairCase{"ClockStoppedAtAsPositiveAndNegativeZero",
                 with([](State& s) { s.clockStoppedAt = Date(0.0); }),
                 with([](State& s) { s.clockStoppedAt = Date(-0.0); }), true},
        PairCase{"ClockStoppedAtZeroIsNotAbsent", recording,
                 with([](State& s) { s.clockStoppedAt = Date(0.0); }), false},
        PairCase{"Phase", recording, with([](State& s) { s.phase = Phase::interrupted; }), false},
        PairCase{"StartedAt", recording, with([](State& s) { s.startedAt = Date(787654321.5); }), false},
        PairCase{"PrecomposedAndCombiningAccent", with([](State& s) { s.statusText = "Enregistr\xC3\xA9"; }),
                 with([](State& s) { s.statusText = "Enregistre\xCC\x81"; }), true},
        PairCase{"PrecomposedAndCombiningAccentInALongText", with([](State& s) {
                     s.statusText = "Enregistrement de la s\xC3\xA9"
                                    "ance";
                 }),
                 with([](State& s) {
                     s.statusText = "Enregistrement de la se\xCC\x81"
                                    "ance";
                 }),
                 true},
        PairCase{"TextsSwapped", with([](State& s) {
                     s.statusText = "Stop";
                     s.stopTitle = "Recording";
                 }),
                 recording, false},
        PairCase{"TextBoundaryMoved", with([](State& s) {
                     s.statusText = "Recordin";
                     s.stopTitle = "gStop";
                 }),
                 recording, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The words a state feeds: each text's XXH3 digest of its NFC form, the date's bits, and for
// clockStoppedAt a presence mark and its bits (0 when absent), worked out here without the code under test.
TEST(RecordingHash, FeedsOneWordPerPieceWithAPresenceMark) {
    const auto digestOf = [](std::string_view nfc) {
        return XXH3_64bits(nfc.data(), nfc.size());
    };
    const auto bitsOf = [](double seconds) {
        std::uint64_t bits;
        std::memcpy(&bits, &seconds, sizeof bits);
        return bits;
    };
    for (const std::optional<Date>& clockStoppedAt :
         {std::optional<Date>(), std::optional(Date(787654999.5))}) {
        State state = recording;
        state.clockStoppedAt = clockStoppedAt;
        const std::array<std::uint64_t, 6> words{
            digestOf("recording"),      bitsOf(787654321.0),
            clockStoppedAt.has_value(), clockStoppedAt ? bitsOf(787654999.5) : 0,
            digestOf("Recording"),      digestOf("Stop")};
        foundation::Hasher expected(11), actual(11);
        expected.combine(std::string_view(reinterpret_cast<const char*>(words.data()), sizeof words));
        state.hash(actual);
        EXPECT_EQ(actual.finalize(), expected.finalize())
            << "clockStoppedAt present: " << clockStoppedAt.has_value();
    }
}

TEST(RecordingPhase, RawTextsMapBothWaysAndHashAsTexts) {
    const std::array<std::pair<Phase, std::string_view>, 4> expected{{{Phase::recording, "recording"},
                                                                      {Phase::interrupted, "interrupted"},
                                                                      {Phase::stopped, "stopped"},
                                                                      {Phase::saved, "saved"}}};
    for (const auto& [phase, raw] : expected) {
        EXPECT_EQ(foundation::rawValue(phase), raw);
        EXPECT_EQ(foundation::rawTextEnumFrom<Phase>(raw), phase);
        foundation::Hasher fromPhase(3), fromText(3);
        foundation::hashRawValue(phase, fromPhase);
        UnicodeString(raw).hash(fromText);
        EXPECT_EQ(fromPhase.finalize(), fromText.finalize());
    }
    EXPECT_EQ(foundation::rawTextEnumFrom<Phase>("Recording"), std::nullopt);
}

} // namespace
} // namespace tessary::model
