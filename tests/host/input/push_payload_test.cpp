#include "host/input/input_kind.h"
#include "host/input/push_payload.h"
#include "platform/foundation/json_document.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessary::host {
namespace {

using foundation::Date;
using foundation::DecodingError;
using lifecycle::EventKind;

TEST(PushPayload, ReadsTheEnvelopeWithItsMomentsInSecondsSince1970) {
    const auto document = foundation::JsonDocument::parse(R"({"aps": {
        "timestamp": 1766000000, "event": "start", "stale-date": 1766000900.5, "dismissal-date": null,
        "relevance-score": 75, "input-push-token": 1,
        "alert": {"title": {"loc-key": "TIMER_TITLE", "loc-args": ["Tea"]}, "body": "Steeping", "sound": "default"},
        "attributes-type": "ClockActivityAttributes", "attributes": {"noteName": "Kitchen"},
        "content-state": {"mode": "timer"}}, "other": [1, 2]})");
    const input::PushPayload payload = input::PushPayload::read(document.root());
    EXPECT_EQ(payload.event, EventKind::start);
    EXPECT_EQ(payload.timestamp, Date::fromUnixTime(1766000000));
    EXPECT_EQ(payload.timestamp.timeIntervalSinceReferenceDate(), 1766000000 - 978307200);
    EXPECT_EQ(payload.staleDate, Date::fromUnixTime(1766000900.5));
    EXPECT_EQ(payload.dismissalDate, std::nullopt);
    EXPECT_EQ(payload.relevanceScore, 75);
    EXPECT_TRUE(payload.hasAlert);
    EXPECT_EQ(payload.attributesType, "ClockActivityAttributes");
    ASSERT_TRUE(payload.attributes && payload.contentState);
    EXPECT_EQ(payload.contentState->path()->path(), (std::vector<std::string>{"aps", "content-state"}));
    const auto event = payload.pushEvent();
    EXPECT_TRUE(event.carriesContent);
    EXPECT_EQ(event.staleDate, payload.staleDate);
}

TEST(PushPayload, AnEndMayLeaveOutItsContentStateAndAnUpdateNeedsNoAttributes) {
    for (const char* json : {R"({"aps": {"timestamp": 1, "event": "end"}})",
                             R"({"aps": {"timestamp": 1, "event": "end", "content-state": null}})"}) {
        const auto payload = input::PushPayload::read(foundation::JsonDocument::parse(json).root());
        EXPECT_FALSE(payload.contentState);
        EXPECT_FALSE(payload.pushEvent().carriesContent);
    }
    const auto update =
        input::PushPayload::read(foundation::JsonDocument::parse(
                                     R"({"aps": {"timestamp": 1, "event": "update", "content-state": {}}})")
                                     .root());
    EXPECT_FALSE(update.attributes);
    EXPECT_TRUE(update.attributesType.empty());
}

TEST(PushPayload, RefusesWhatThePhoneCannotReadWithAPathFromTheTop) {
    const struct {
        const char* json;
        DecodingError::Kind kind;
        std::vector<std::string> path;
    } cases[] = {
        {R"([1])", DecodingError::Kind::typeMismatch, {}},
        {R"({"apns": {}})", DecodingError::Kind::keyNotFound, {"aps"}},
        {R"({"aps": null})", DecodingError::Kind::valueNotFound, {"aps"}},
        {R"({"aps": {"event": "update", "content-state": {}}})",
         DecodingError::Kind::keyNotFound,
         {"aps", "timestamp"}},
        {R"({"aps": {"timestamp": "1766000000", "event": "update"}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "timestamp"}},
        {R"({"aps": {"timestamp": 1, "content-state": {}}})",
         DecodingError::Kind::keyNotFound,
         {"aps", "event"}},
        {R"({"aps": {"timestamp": 1, "event": "Update"}})",
         DecodingError::Kind::dataCorrupted,
         {"aps", "event"}},
        {R"({"aps": {"timestamp": 1, "event": "start", "attributes": {}, "content-state": {}}})",
         DecodingError::Kind::keyNotFound,
         {"aps", "attributes-type"}},
        {R"({"aps": {"timestamp": 1, "event": "start", "attributes-type": "X", "content-state": {}}})",
         DecodingError::Kind::keyNotFound,
         {"aps", "attributes"}},
        {R"({"aps": {"timestamp": 1, "event": "start", "attributes-type": "X", "attributes": [], "content-state": {}}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "attributes"}},
        {R"({"aps": {"timestamp": 1, "event": "update"}})",
         DecodingError::Kind::keyNotFound,
         {"aps", "content-state"}},
        {R"({"aps": {"timestamp": 1, "event": "update", "content-state": null}})",
         DecodingError::Kind::valueNotFound,
         {"aps", "content-state"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "content-state": "{}"}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "content-state"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "stale-date": "soon"}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "stale-date"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "dismissal-date": true}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "dismissal-date"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "relevance-score": "high"}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "relevance-score"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "alert": "Done"}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "alert"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "alert": {"title": 5}}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "alert", "title"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "alert": {"body": {"loc-args": []}}}})",
         DecodingError::Kind::keyNotFound,
         {"aps", "alert", "body", "loc-key"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "alert": {"body": {"loc-key": "K", "loc-args": ["a", 2]}}}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "alert", "body", "loc-args", "Index 1"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "alert": {"sound": 1}}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "alert", "sound"}},
        {R"({"aps": {"timestamp": 1, "event": "end", "input-push-token": "yes"}})",
         DecodingError::Kind::typeMismatch,
         {"aps", "input-push-token"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto document = foundation::JsonDocument::parse(c.json);
        try {
            (void)input::PushPayload::read(document.root());
            ADD_FAILURE() << "read";
        } catch (const DecodingError& error) {
            EXPECT_EQ(foundation::kindName(error.kind()), foundation::kindName(c.kind));
            EXPECT_EQ(error.codingPath(), c.path);
        }
    }
}

TEST(InputKind, ToldApartByContent) {
    const std::string start = R"({"aps": {"timestamp": 1, "event": "start"}})";
    const struct {
        std::string bytes;
        input::InputKind kind;
    } cases[] = {
        {R"({"attributesType": "ClockActivityAttributes"})", input::InputKind::activityFile},
        {"{\n  \"aps\": {\n    \"event\": \"end\"\n  }\n}\n", input::InputKind::pushPayload},
        {start + "\n", input::InputKind::pushPayload}, // a one-line timeline is one payload
        {start + "\n" + start + "\n", input::InputKind::timeline},
        {"{broken\r\n\r\n" + start + "\r\n", input::InputKind::timeline},
    };
    foundation::JsonParser parser;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(input::inputKind(c.bytes, parser), c.kind);
    }
    for (const std::string bytes : {"", "{", "{}\n{}\n", "[1]\n[2]\n"}) {
        SCOPED_TRACE(bytes);
        EXPECT_THROW((void)input::inputKind(bytes, parser), DecodingError);
    }
}

TEST(InputKind, TimelineLinesKeepTheirNumbersAndSkipBlankOnes) {
    const auto lines = input::timelineLines("a\r\n\n  \t\nb\nc");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 1u);
    EXPECT_EQ(lines[0].bytes, "a");
    EXPECT_EQ(lines[1].number, 4u);
    EXPECT_EQ(lines[1].bytes, "b");
    EXPECT_EQ(lines[2].number, 5u);
    EXPECT_EQ(lines[2].bytes, "c");
}

} // namespace
} // namespace tessary::host
