#pragma once

#include "host/lifecycle/push_event.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tessary::lifecycle {

// Why a push never counts for an activity, whatever its order: it never reaches the phone, or the phone
// drops the start that would begin the activity. Unlike an ignored push, a dropped start leaves no
// activity for the pushes after it.
enum class DroppedBecause {
    tooLarge,          // the push service refuses a payload over maxPayloadBytes
    startWithoutAlert, // the phone drops a start without an alert (users' reports)
    startedStale,      // the phone never shows a start whose stale date has passed as it arrives (reports)
};

[[nodiscard]] std::string_view reasonText(DroppedBecause reason);

// What the push service and the phone read of a push besides its event.
struct Delivery {
    std::size_t payloadBytes = 0; // controls whether the push service takes it
    bool hasAlert = false;        // controls, on a start, whether the phone keeps it
    foundation::Date arrivedAt;   // controls, on a start, whether its stale date has passed
};

// Why `event` never counts, or none when it reaches the activity's rules (PushOrder).
[[nodiscard]] std::optional<DroppedBecause> droppedBecause(const PushEvent& event, const Delivery& delivery);

} // namespace tessary::lifecycle
