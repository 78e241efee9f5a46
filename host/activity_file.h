#pragma once

#include "platform/foundation/json_decoder.h"

#include <array>
#include <optional>
#include <simdjson.h>
#include <string_view>

namespace tessary::host {

// One activity as a file or a request carries it:
//   {"attributesType": "RecordingActivityAttributes", "attributes": {...}, "contentState": {...},
//    "isStale": false}
// "attributesType" is required; "attributes", "contentState" and "isStale" may each be left out (an
// update sent to a phone carries only the content state). Other members are ignored here.
// The halves stay encoded: each comes as a decoder whose coding path starts at the top of the file,
// ready for its type's row in the table of activity types (activity_types.h).
struct ActivityFile {
    static constexpr std::array<std::string_view, 4> memberNames{"attributesType", "attributes",
                                                                 "contentState", "isStale"};

    std::string_view attributesType; // points into the parsed document
    std::optional<foundation::JsonDecoder> attributes;
    std::optional<foundation::JsonDecoder> contentState;
    bool isStale = false;
    simdjson::dom::object members; // the whole top-level object

    // Reads the top level of a parsed activity file. Throws DecodingError: the document is not an
    // object (typeMismatch), "attributesType" is missing (keyNotFound) or not a string, "attributes"
    // or "contentState" is null (valueNotFound), "isStale" is not a bool. The halves are not decoded.
    [[nodiscard]] static ActivityFile read(simdjson::dom::element document);

    // The content state's "startedAt", from which the tools count offsets such as "+5m". Throws
    // DecodingError when the content state or its start is missing or not a date.
    [[nodiscard]] foundation::Date startedAt() const;
};

// The coding-path links of the file's members; they live as long as the program.
inline constexpr foundation::CodingPathLink attributesTypePath{nullptr, "attributesType"};
inline constexpr foundation::CodingPathLink attributesPath{nullptr, "attributes"};
inline constexpr foundation::CodingPathLink contentStatePath{nullptr, "contentState"};

} // namespace tessary::host
