#pragma once

#include <string_view>

namespace tessary::lifecycle {

// Where an activity stands at one moment, named as the platform names it.
enum class ActivityState {
    pending,   // not started yet: nothing is shown
    active,    // shown on the lock screen and in the Dynamic Island
    stale,     // active, with content past its stale date
    ended,     // out of the Dynamic Island, still on the lock screen with its last content
    dismissed, // gone
};

[[nodiscard]] std::string_view stateName(ActivityState state);

} // namespace tessary::lifecycle
