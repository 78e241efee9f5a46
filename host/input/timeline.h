#pragma once

#include "host/input/activity_types.h"
#include "host/input/input_kind.h"
#include "host/input/push_payload.h"
#include "host/lifecycle/activity_life.h"
#include "platform/foundation/json_document.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tessary::host::input {

// One push decoded through its activity type's row.
struct DecodedPush {
    lifecycle::PushEvent event;                  // what the platform's rules read of it
    const ActivityType* type = nullptr;          // the type its halves were decoded as
    std::optional<AnyAttributes> attributes;     // a start's attributes
    std::optional<AnyContentState> contentState; // absent only on an end that leaves it out
};

// The error for an update or end whose activity type neither a start nor the caller names.
class TypeNotNamed : public foundation::DecodingError {
public:
    explicit TypeNotNamed(lifecycle::EventKind event);
};

// The activity type of the pushes of a timeline: named by its start, or given by the caller.
class TimelineType {
public:
    // `given` (the command line's --type) serves pushes that no start names a type for; may be null.
    explicit TimelineType(const ActivityType* given) : type_(given) {}

    // The type for `payload`: a start's own (an unknown name throws DecodingError at
    // ["aps", "attributes-type"]), else the timeline's. Throws TypeNotNamed (dataCorrupted, at ["aps"])
    // when neither a start nor the caller has named one.
    [[nodiscard]] const ActivityType& of(const PushPayload& payload) const;
    // Remembers the type a timeline's first line names, when it is a start of a known type.
    void learnFrom(const PushPayload& payload);
    [[nodiscard]] const ActivityType* known() const { return type_; }

private:
    const ActivityType* type_;
};

// Decodes the halves of a payload through `type`'s row. Throws DecodingError with a coding path from
// the top of the payload.
[[nodiscard]] DecodedPush decodePush(const PushPayload& payload, const ActivityType& type);

// One push payload read whole: its envelope, whose members point into the parser's document and stay
// valid until the parser parses again, and its halves decoded.
struct ReadPush {
    PushPayload payload;
    DecodedPush push;
};

// Parses and decodes one payload. `firstOfTimeline` makes anything but a start an error and lets a
// start name the timeline's type. Throws DecodingError with a coding path from the top of the payload.
[[nodiscard]] ReadPush readPush(std::string_view bytes, bool firstOfTimeline, TimelineType& type,
                                foundation::JsonParser& parser);
// The same, of a payload already parsed.
[[nodiscard]] ReadPush readPush(simdjson::dom::element document, bool firstOfTimeline, TimelineType& type);

// One line of a timeline, read: the push it holds, or why it could not be read.
struct TimelineEntry {
    std::size_t line = 0; // 1-based, as in the file
    std::optional<DecodedPush> push;
    std::optional<foundation::DecodingError> error; // set exactly when `push` is not
};

// The life of a timeline's pushes. A line that failed counts as never received: it has no event of
// the life, and `entryOf` maps each of the life's events to its entry.
struct TimelineLife {
    lifecycle::ActivityLife life;
    std::vector<std::size_t> entryOf;
};

// The life of the entries that decoded, when the first entry is a start that decoded.
[[nodiscard]] std::optional<TimelineLife> lifeOf(std::span<const TimelineEntry> entries);

// Reads every line of a timeline (or, `isTimeline` false, the one line of a push payload). `given`
// serves pushes whose type no start names (may be null). Never throws a DecodingError: each line's
// failure is kept with it.
[[nodiscard]] std::vector<TimelineEntry> readTimeline(std::span<const TimelineLine> lines,
                                                      const ActivityType* given, bool isTimeline,
                                                      foundation::JsonParser& parser);

} // namespace tessary::host::input
