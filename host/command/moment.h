#pragma once

#include "host/input/activity_input.h"
#include "platform/foundation/date.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary::host::command {

// The moments a command line may name: from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z, the
// instants an ISO 8601 date with a four-digit year can write, in seconds since 2001-01-01.
inline constexpr double earliestMomentSince2001 = -63113904000.0;
inline constexpr double latestMomentSince2001 = 252423993599.0;

// The moments of an activity's life that a moment on the command line may count from.
struct LifeMoments {
    foundation::Date start;                    // controls "+5m" and "start+5m"
    std::optional<foundation::Date> end;       // controls "end+5m": when the activity ends
    std::optional<foundation::Date> dismissal; // controls "dismissal-1m": when it leaves the lock screen
    std::optional<foundation::Date> stale;     // controls "stale+1m": when its content first shows stale
};

// The moments of an input's life: a timeline's start, end, dismissal and first stale content; an activity
// file's startedAt and stale date (it has no end).
[[nodiscard]] LifeMoments momentsOf(const input::ActivityInput& input);

// A moment given on the command line: an ISO 8601 instant ("2026-12-17T10:00:00Z"), reference-date
// seconds ("787654621.5"), an offset from the start made of hours, minutes and seconds with a sign
// ("+5m", "+1h30m", "-10s", "+90s"), or one of the life's moments by name, alone or with such an offset
// ("end", "end+5h", "dismissal-1m", "stale+1m", "start+2m"). None when the text is none of these, names
// a moment the life does not have, or names a moment outside the years 0001 to 9999.
[[nodiscard]] std::optional<foundation::Date> parseMoment(std::string_view text, const LifeMoments& life);
[[nodiscard]] std::optional<foundation::Date> parseMoment(std::string_view text, foundation::Date start);

// An offset as parseMoment reads it, in whole seconds (rounded): "+1h30m", "-10s", "+8760h5s", "+0s".
[[nodiscard]] std::string offsetText(double seconds);

// Why parseMoment(text, life) gives none, in a few words for an error message.
[[nodiscard]] std::string momentProblem(std::string_view text, const LifeMoments& life);
[[nodiscard]] std::string momentProblem(std::string_view text, foundation::Date start);

} // namespace tessary::host::command
