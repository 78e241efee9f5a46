#pragma once

#include "platform/foundation/json_document.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tessary::host::input {

// The three kinds of input the tools read, told apart by content, never by file name.
enum class InputKind {
    activityFile, // one JSON object with "attributesType" (activity_file.h)
    pushPayload,  // one JSON object with an "aps" object (push_payload.h)
    timeline,     // JSON Lines: one push payload per line, in the order they were sent
};

// One line of a timeline: its 1-based number and its bytes, without the line end.
struct TimelineLine {
    std::size_t number = 0;
    std::string_view bytes;
};

// The lines of a timeline that hold anything but white space; a "\r" before a line end is dropped.
[[nodiscard]] std::vector<TimelineLine> timelineLines(std::string_view bytes);

// What `bytes` holds: a single JSON document is a push payload when it is an object with "aps", and
// otherwise an activity file; several documents, one per line, of which one is a push payload, are a
// timeline. Throws the parser's DecodingError (dataCorrupted) for anything else.
[[nodiscard]] InputKind inputKind(std::string_view bytes, foundation::JsonParser& parser);

} // namespace tessary::host::input
