#pragma once

#include "platform/activity/live_activity_intent.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessary::entry {

// The type names of the intents that the extension's buttons hand to the host.
[[nodiscard]] const std::array<std::string_view, 1>& intentTypeNames();

// Makes the intent of that type and runs its perform() (on the main actor); none for a type name
// the extension does not declare.
[[nodiscard]] std::optional<activity::IntentResult> performIntent(std::string_view typeName);

} // namespace tessary::entry
