#pragma once

#include "platform/foundation/date.h"

#include <optional>
#include <string_view>

namespace tessary::lifecycle {

enum class EventKind { start, update, end };

[[nodiscard]] std::string_view eventName(EventKind kind);

// What the platform's rules read of one push. Every moment is an instant (a foundation::Date); push
// payloads write them as seconds since 1970, and their reader converts them.
struct PushEvent {
    EventKind kind = EventKind::update;            // controls how the event changes the activity
    foundation::Date timestamp;                    // controls the event's place in the activity's order
    bool carriesContent = true;                    // controls whether the content shown is replaced
    std::optional<foundation::Date> staleDate;     // controls when the event's content turns stale
    std::optional<foundation::Date> dismissalDate; // controls, on an end, when the lock screen lets go
};

} // namespace tessary::lifecycle
