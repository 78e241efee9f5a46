#include "decoding.h"
#include "model/clock_activity_attributes.h"
#include "platform/foundation/hasher.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tessary::model {
namespace {

using namespace testing;
using Kind = foundation::DecodingError::Kind;
using State = ClockActivityAttributes::ContentState;
using Mode = State::Mode;
using RunState = State::RunState;

// XXH3 of bytes already in NFC, and a double's bits: what a state's hash is made from, worked out here
// without the code under test.
std::uint64_t digestOf(std::string_view nfc) {
    return XXH3_64bits(nfc.data(), nfc.size());
}
std::uint64_t bitsOf(double seconds) {
    std::uint64_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    return bits;
}

const State timer{.mode = Mode::timer,
                  .runState = RunState::running,
                  .startedAt = Date(787654321),
                  .title = "Tea",
                  .detail = "Green tea, 5 minutes",
                  .finishedText = "Tea is ready"};

const std::string timerJson =
    R"({"mode":"timer","runState":"running","startedAt":787654321,"title":"Tea","detail":"Green tea, 5 minutes",)"
    R"("finishedText":"Tea is ready"})";

State with(auto change) {
    State state = timer;
    change(state);
    return state;
}

// timerJson with `members` put in front of the others.
std::string withMembers(const std::string& members) {
    return "{" + members + "," + timerJson.substr(1);
}

TEST(ClockContentState, DecodesOptionalDatesAbsentOrNullAsAbsent) {
    EXPECT_EQ(decoded<State>(timerJson), timer);
    EXPECT_EQ(decoded<State>(withMembers(R"("endsAt":null,"pausedAt":null)")), timer);
    EXPECT_EQ(decoded<State>(withMembers(R"("runState":"finished","endsAt":787654621,"noteID":"x")")),
              with([](State& s) {
                  s.runState = RunState::finished;
                  s.endsAt = Date(787654621);
              }));
}

class ClockContentStateFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ClockContentStateFailure, FailsWholeWithKindAndPath) {
    const auto error = decodingError<State>(GetParam().json);
    ASSERT_TRUE(error) << "decoded";
    EXPECT_EQ(error->kind(), GetParam().kind) << error->debugDescription();
    EXPECT_EQ(error->codingPath(), GetParam().path);
}

// timerJson without the member `key`.
std::string without(std::string_view key) {
    std::string out = "{";
    for (const auto& [name, value] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"mode", R"("timer")"},
             {"runState", R"("running")"},
             {"startedAt", "787654321"},
             {"title", R"("Tea")"},
             {"detail", R"("")"},
             {"finishedText", R"("Done")"}}) {
        if (name == key)
            continue;
        if (out.size() > 1)
            out += ",";
        out += "\"" + std::string(name) + "\":" + std::string(value);
    }
    return out + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockContentStateFailure,
    ::testing::Values(
        FailureCase{"CapitalisedMode",
                    withMembers(R"("mode":"Timer")"),
                    Kind::dataCorrupted,
                    {"contentState", "mode"}},
        FailureCase{"RunStatePause",
                    withMembers(R"("runState":"pause")"),
                    Kind::dataCorrupted,
                    {"contentState", "runState"}},
        FailureCase{"RunStateFromTheRecording",
                    withMembers(R"("runState":"stopped")"),
                    Kind::dataCorrupted,
                    {"contentState", "runState"}},
        FailureCase{"ModeBeforeRunState",
                    withMembers(R"("runState":"x","mode":"y")"),
                    Kind::dataCorrupted,
                    {"contentState", "mode"}},
        FailureCase{"MissingMode", without("mode"), Kind::keyNotFound, {"contentState", "mode"}},
        FailureCase{"MissingRunState", without("runState"), Kind::keyNotFound, {"contentState", "runState"}},
        FailureCase{
            "MissingStartedAt", without("startedAt"), Kind::keyNotFound, {"contentState", "startedAt"}},
        FailureCase{"MissingTitle", without("title"), Kind::keyNotFound, {"contentState", "title"}},
        FailureCase{"MissingDetail", without("detail"), Kind::keyNotFound, {"contentState", "detail"}},
        FailureCase{"MissingFinishedText",
                    without("finishedText"),
                    Kind::keyNotFound,
                    {"contentState", "finishedText"}},
        FailureCase{"EndsAtAsString",
                    withMembers(R"("endsAt":"soon")"),
                    Kind::typeMismatch,
                    {"contentState", "endsAt"}},
        FailureCase{"PausedAtAsObject",
                    withMembers(R"("pausedAt":{})"),
                    Kind::typeMismatch,
                    {"contentState", "pausedAt"}},
        FailureCase{"EndsAtFailsBeforePausedAt",
                    withMembers(R"("pausedAt":[],"endsAt":true)"),
                    Kind::typeMismatch,
                    {"contentState", "endsAt"}},
        FailureCase{
            "NullDetail", withMembers(R"("detail":null)"), Kind::valueNotFound, {"contentState", "detail"}},
        FailureCase{"NotAnObject", "null", Kind::valueNotFound, {"contentState"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ClockAttributes, DecodeNoteNameAndIgnoreOthers) {
    EXPECT_EQ(
        decoded<ClockActivityAttributes>(R"({"noteID":"N1","noteName":"Thesis\/Chapter 3"})", "attributes")
            .noteName,
        UnicodeString("Thesis/Chapter 3"));
    const auto error = decodingError<ClockActivityAttributes>(R"({"notename":"x"})", "attributes");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->codingPath(), (std::vector<std::string>{"attributes", "noteName"}));
}

TEST(ClockEncoding, WritesMembersInOrderAndLeavesAbsentDatesOut) {
    EXPECT_EQ(foundation::encodedJson(timer), timerJson);
    EXPECT_EQ(
        foundation::encodedJson(with([](State& s) { s.pausedAt = Date(787654400.25); })),
        R"({"mode":"timer","runState":"running","startedAt":787654321,"pausedAt":787654400.25,"title":"Tea",)"
        R"("detail":"Green tea, 5 minutes","finishedText":"Tea is ready"})");
    EXPECT_EQ(
        foundation::encodedJson(with([](State& s) {
            s.endsAt = Date(2);
            s.pausedAt = Date(1);
        })),
        R"({"mode":"timer","runState":"running","startedAt":787654321,"endsAt":2,"pausedAt":1,"title":"Tea",)"
        R"("detail":"Green tea, 5 minutes","finishedText":"Tea is ready"})");
    EXPECT_EQ(foundation::encodedJson(ClockActivityAttributes{.noteName = "n"}), R"({"noteName":"n"})");
}

TEST(ClockEncoding, RoundTripsEveryModeAndRunState) {
    for (const auto& [mode, rawMode] : foundation::RawTextEnumTraits<Mode>::values) {
        for (const auto& [runState, rawRunState] : foundation::RawTextEnumTraits<RunState>::values) {
            // Structured bindings are copied into the lambda: clang 14 cannot capture them.
            const State state = with([mode = mode, runState = runState](State& s) {
                s.mode = mode;
                s.runState = runState;
                s.endsAt = Date(787654621.125);
                s.detail = "";
            });
            EXPECT_EQ(roundTripped(state), state) << rawMode << " " << rawRunState;
        }
    }
    EXPECT_EQ(roundTripped(with([](State& s) { s.pausedAt = Date(-1e-300); })),
              with([](State& s) { s.pausedAt = Date(-1e-300); }));
}

struct PairCase {
    const char* name;
    State a;
    State b;
    bool equal;
};

class ClockEquality : public ::testing::TestWithParam<PairCase> {};

TEST_P(ClockEquality, EqualStatesHashAlike) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    if (c.equal) {
        EXPECT_EQ(foundation::hashValue(c.a), foundation::hashValue(c.b));
    } else {
        EXPECT_NE(foundation::hashValue(c.a), foundation::hashValue(c.b));
    }
    EXPECT_EQ(c.a == c.b, c.equal) << "once the texts know their digests";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClockEquality,
    ::testing::Values(
        PairCase{"Same", timer, timer, true},
        PairCase{"PausedAtAbsentAndPresent", timer, with([](State& s) { s.pausedAt = Date(787654400); }),
                 false},
        PairCase{"SameDateAsEndsAtOrAsPausedAt", with([](State& s) { s.endsAt = Date(787654400); }),
                 with([](State& s) { s.pausedAt = Date(787654400); }), false},
        PairCase{"Mode", timer, with([](State& s) { s.mode = Mode::pomodoro; }), false},
        PairCase{"RunState", timer, with([](State& s) { s.runState = RunState::paused; }), false},
        PairCase{"DetailAndFinishedTextSwapped", timer, with([](State& s) {
                     s.detail = "Tea is ready";
                     s.finishedText = "Green tea, 5 minutes";
                 }),
                 false},
        PairCase{"CanonicallyEquivalentTitle", with([](State& s) { s.title = "Th\xC3\xA9"; }),
                 with([](State& s) { s.title = "The\xCC\x81"; }), true},
        PairCase{"CanonicallyEquivalentLongDetail",
                 with([](State& s) { s.detail = "Th\xC3\xA9 vert, cinq minutes"; }),
                 with([](State& s) { s.detail = "The\xCC\x81 vert, cinq minutes"; }), true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The words a state feeds: each text's XXH3 digest of its NFC form, each date's bits, and for each
// optional date a presence mark and its bits (0 when absent).
TEST(ClockHash, FeedsOneWordPerPieceWithPresenceMarks) {
    const State state = with([](State& s) {
        s.mode = Mode::stopwatch;
        s.runState = RunState::paused;
        s.pausedAt = Date(787654400);
        s.title = "Caf\xC3\xA9 au lait, then the Se\xCC\x81"
                  "ance";
    });
    const std::array<std::uint64_t, 10> words{digestOf("stopwatch"),
                                              digestOf("paused"),
                                              bitsOf(787654321.0),
                                              0,
                                              0,
                                              1,
                                              bitsOf(787654400.0),
                                              digestOf("Caf\xC3\xA9 au lait, then the S\xC3\xA9"
                                                       "ance"),
                                              digestOf("Green tea, 5 minutes"),
                                              digestOf("Tea is ready")};
    foundation::Hasher expected(5), actual(5);
    expected.combine(std::string_view(reinterpret_cast<const char*>(words.data()), sizeof words));
    state.hash(actual);
    EXPECT_EQ(actual.finalize(), expected.finalize());
}

TEST(ClockEnumerations, RawTextsMapBothWaysAndHashAsTexts) {
    const auto check = [](auto value, std::string_view raw) {
        using E = decltype(value);
        EXPECT_EQ(foundation::rawValue(value), raw);
        EXPECT_EQ(foundation::rawTextEnumFrom<E>(raw), value);
        foundation::Hasher fromValue(3), fromText(3);
        foundation::hashRawValue(value, fromValue);
        UnicodeString(raw).hash(fromText);
        EXPECT_EQ(fromValue.finalize(), fromText.finalize()) << raw;
    };
    check(Mode::timer, "timer");
    check(Mode::stopwatch, "stopwatch");
    check(Mode::pomodoro, "pomodoro");
    check(RunState::running, "running");
    check(RunState::paused, "paused");
    check(RunState::finished, "finished");
    EXPECT_EQ(foundation::rawTextEnumFrom<RunState>("stopped"), std::nullopt);
}

} // namespace
} // namespace tessary::model
