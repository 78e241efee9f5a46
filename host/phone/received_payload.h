#pragma once

#include "host/input/timeline.h"
#include "platform/foundation/json_document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::phone {

// One payload as the phone reads it: what the platform's rules and the app interface need, owned (nothing
// points into a parser), with check's warnings on it.
struct ReceivedPayload {
    input::DecodedPush push;              // the event and its halves, decoded through the type's row
    bool hasAlert = false;                // "alert" is present
    std::optional<std::string> alertJson; // the "alert" object, minified
    std::optional<double> relevanceScore; // "relevance-score"
    bool inputPushToken = false;       // a start's "input-push-token" is 1: the app asked for an update token
    std::vector<std::string> warnings; // what check says of the payload
};

// Reads one payload. `activityType` is the type of the activity it was sent to, which an update or an
// end is decoded as; null for a push-to-start token, where a start names its own type.
// `startAttributesSize` is the encoded size of the activity's attributes, for the size warnings (0 when
// not known). Throws DecodingError with a coding path from the top of the payload.
[[nodiscard]] ReceivedPayload readReceivedPayload(std::string_view line,
                                                  const input::ActivityType* activityType,
                                                  std::size_t startAttributesSize,
                                                  foundation::JsonParser& parser);

// The line that a body becomes in a timeline: the body as it arrived when it is one line, or minified
// (white space between tokens removed, every byte of every token kept) when it holds a line break.
// None when the body is not one JSON document: it has no place in a timeline.
[[nodiscard]] std::optional<std::string> timelineLine(std::string_view body, foundation::JsonParser& parser);

// "keyNotFound at aps.content-state.startedAt: No value associated with key ...".
[[nodiscard]] std::string describe(const foundation::DecodingError& error);

} // namespace tessary::host::phone
