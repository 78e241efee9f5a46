#pragma once

#include "platform/foundation/date.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary::host::command {

// The moments a command line may name: from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z, the
// instants an ISO 8601 date with a four-digit year can write, in seconds since 2001-01-01.
inline constexpr double earliestMomentSince2001 = -63113904000.0;
inline constexpr double latestMomentSince2001 = 252423993599.0;

// A moment given on the command line: an ISO 8601 instant ("2026-12-17T10:00:00Z"), reference-date
// seconds ("787654621.5"), or an offset from `start` made of hours, minutes and seconds with a sign
// ("+5m", "+1h30m", "-10s", "+90s"). None when the text is none of these, or names a moment outside
// the years 0001 to 9999.
[[nodiscard]] std::optional<foundation::Date> parseMoment(std::string_view text, foundation::Date start);

// An offset as parseMoment reads it, in whole seconds (rounded): "+1h30m", "-10s", "+8760h5s", "+0s".
[[nodiscard]] std::string offsetText(double seconds);

// Why parseMoment(text, start) gives none, in a few words for an error message.
[[nodiscard]] std::string momentProblem(std::string_view text, foundation::Date start);

} // namespace tessary::host::command
