#pragma once

#include "platform/foundation/json_decoder.h"

#include <array>
#include <optional>
#include <simdjson.h>
#include <string_view>

namespace tessary::host::input {

// One activity as a file or a request carries it:
//   {"attributesType": "RecordingActivityAttributes", "attributes": {...}, "contentState": {...},
//    "isStale": false, "staleDate": 787655221, "relevanceScore": 50}
// "attributesType" is required; the others may each be left out (an update sent to a phone carries
// only the content state). "staleDate" counts seconds since 2001, like every date of the records.
// Other members are ignored here.
// The halves stay encoded: each comes as a decoder whose coding path starts at the top of the file,
// ready for its type's row in the table of activity types (activity_types.h).
struct ActivityFile {
    static constexpr std::array<std::string_view, 6> memberNames{
        "attributesType", "attributes", "contentState", "isStale", "staleDate", "relevanceScore"};

    std::string_view attributesType; // points into the parsed document
    std::optional<foundation::JsonDecoder> attributes;
    std::optional<foundation::JsonDecoder> contentState;
    std::optional<bool> staleFlag;             // "isStale", when the file gives it
    std::optional<foundation::Date> staleDate; // "staleDate": when the content turns stale
    std::optional<double> relevanceScore;      // "relevanceScore": orders it among several activities
    simdjson::dom::object members;             // the whole top-level object

    // Reads the top level of a parsed activity file. Throws DecodingError: the document is not an
    // object (typeMismatch), "attributesType" is missing (keyNotFound) or not a string, "attributes"
    // or "contentState" is null (valueNotFound), "isStale" is not a bool, "staleDate" not a date,
    // "relevanceScore" not a number. The halves are not decoded.
    [[nodiscard]] static ActivityFile read(simdjson::dom::element document);

    // The stale flag at `moment`: "isStale" when the file gives it, else whether the moment is at or
    // after "staleDate"; false with neither. Without a moment, "isStale" alone.
    [[nodiscard]] bool isStaleAt(std::optional<foundation::Date> moment) const {
        return staleAt(staleFlag, staleDate, moment);
    }
    [[nodiscard]] static bool staleAt(std::optional<bool> staleFlag,
                                      std::optional<foundation::Date> staleDate,
                                      std::optional<foundation::Date> moment) {
        if (staleFlag)
            return *staleFlag;
        return moment && staleDate && !(*moment < *staleDate);
    }

    // The content state's "startedAt", from which the tools count offsets such as "+5m". Throws
    // DecodingError when the content state or its start is missing or not a date.
    [[nodiscard]] foundation::Date startedAt() const;
};

// The coding-path links of the file's members; they live as long as the program.
inline constexpr foundation::CodingPathLink attributesTypePath{nullptr, "attributesType"};
inline constexpr foundation::CodingPathLink attributesPath{nullptr, "attributes"};
inline constexpr foundation::CodingPathLink contentStatePath{nullptr, "contentState"};

} // namespace tessary::host::input
