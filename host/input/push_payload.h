#pragma once

#include "host/lifecycle/push_event.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/raw_text_enum.h"

#include <algorithm>
#include <array>
#include <optional>
#include <simdjson.h>
#include <string_view>

template <> struct tessary::foundation::RawTextEnumTraits<tessary::lifecycle::EventKind> {
    using EventKind = tessary::lifecycle::EventKind;
    static constexpr std::string_view typeName = "Event";
    static constexpr std::array<std::pair<EventKind, std::string_view>, 3> values{{
        {EventKind::start, "start"},
        {EventKind::update, "update"},
        {EventKind::end, "end"},
    }};
};

namespace tessary::host::input {

// One push payload as a server sends it to the push service for a live activity:
//   {"aps": {"timestamp": 1766000000, "event": "update", "content-state": {...}, "stale-date": 1766000900}}
// Its own moments ("timestamp", "stale-date", "dismissal-date") count seconds since 1970; the content
// state's dates are the record's, seconds since 2001, as the platform's decoder reads them by default.
// Members outside "aps" are ignored. The halves stay encoded, as decoders whose coding paths start at
// the top of the payload (["aps", "content-state", ...]).
struct PushPayload {
    // The first eight are found in one pass over "aps" (JsonDecoder::Keyed); the last two, read on a
    // start only, are looked up by name.
    static constexpr std::array<std::string_view, 10> apsMemberNames{
        "timestamp", "event",           "content-state",    "stale-date",      "dismissal-date",
        "alert",     "relevance-score", "input-push-token", "attributes-type", "attributes"};
    // The index of `name` in apsMemberNames.
    [[nodiscard]] static constexpr std::size_t apsMemberIndex(std::string_view name) {
        return static_cast<std::size_t>(std::ranges::find(apsMemberNames, name) - apsMemberNames.begin());
    }

    lifecycle::EventKind event = lifecycle::EventKind::update;
    foundation::Date timestamp;                    // "timestamp", written as seconds since 1970
    std::optional<foundation::Date> staleDate;     // "stale-date", written as seconds since 1970
    std::optional<foundation::Date> dismissalDate; // "dismissal-date", written as seconds since 1970
    std::optional<double> relevanceScore;
    bool hasAlert = false;
    std::string_view attributesType; // a start's "attributes-type"; points into the parsed document
    std::optional<foundation::JsonDecoder> attributes;
    std::optional<foundation::JsonDecoder> contentState;
    simdjson::dom::object aps; // the whole "aps" object

    // Reads the envelope of a parsed payload; the halves are not decoded. Throws DecodingError with a
    // coding path from the top of the payload: not an object, no "aps" (keyNotFound), a missing or
    // unknown "event", a missing "timestamp", a start without "attributes-type" or "attributes", a
    // start or update without "content-state", or a member of the wrong type ("alert" included: an
    // object whose "title" and "body" are strings or {"loc-key": ..., "loc-args": [...]}).
    [[nodiscard]] static PushPayload read(simdjson::dom::element document);

    // What the platform's rules read of it.
    [[nodiscard]] lifecycle::PushEvent pushEvent() const {
        return {.kind = event,
                .timestamp = timestamp,
                .carriesContent = contentState.has_value(),
                .staleDate = staleDate,
                .dismissalDate = dismissalDate};
    }
};

// Whether a parsed document is a push payload (an object with an "aps" member) rather than an
// activity file.
[[nodiscard]] bool isPushPayload(simdjson::dom::element document);

// The coding-path links of the payload's members; they live as long as the program.
inline constexpr foundation::CodingPathLink apsPath{nullptr, "aps"};
inline constexpr foundation::CodingPathLink pushContentStatePath{&apsPath, "content-state"};
inline constexpr foundation::CodingPathLink pushAttributesPath{&apsPath, "attributes"};
inline constexpr foundation::CodingPathLink pushAttributesTypePath{&apsPath, "attributes-type"};

} // namespace tessary::host::input
