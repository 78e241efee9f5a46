#pragma once

#include "platform/foundation/date.h"

#include <optional>
#include <string_view>

namespace tessary::host {

// A moment given on the command line: an ISO 8601 instant ("2026-12-17T10:00:00Z"), reference-date
// seconds ("787654621.5"), or an offset from `start` made of hours, minutes and seconds with a sign
// ("+5m", "+1h30m", "-10s", "+90s"). None when the text is none of these.
[[nodiscard]] std::optional<foundation::Date> parseMoment(std::string_view text, foundation::Date start);

} // namespace tessary::host
