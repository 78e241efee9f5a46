#pragma once

#include "host/input/activity_types.h"
#include "host/input/push_payload.h"
#include "host/input/timeline.h"
#include "host/lifecycle/limits.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::check {

// The push service refuses a payload over this many bytes, and the platform allows as many for an
// activity's attributes, its content state, and both together.
inline constexpr std::size_t maxPushPayloadSize = lifecycle::maxPayloadBytes;

// A date read as seconds since 1970 that lies this close to its payload's timestamp is taken for a
// server's mistake when the phone reads it as seconds since 2001 (our threshold: no date a phone
// reads right comes near it, as the two readings lie 31 years apart).
inline constexpr double timeBaseConfusionWindowSeconds = 30 * 86400.0;

// Whether a moment written as seconds since 1970 looks like milliseconds: read as milliseconds it
// falls between 2001 and 2100 (our rule; read as seconds such a number lies past the year 30000).
[[nodiscard]] bool looksLikeMilliseconds(double secondsSince1970);

// The warnings of one payload on its own, for what decodes but goes wrong on a phone: moments that
// look like milliseconds, content-state dates written as seconds since 1970, a payload over the push
// service's size, a start without alert, a stale date not after the timestamp, members of "aps" the
// platform does not know (with the nearest known one) or that count only on another event.
// `payloadSize` is the size of the payload as sent, in bytes.
void pushPayloadWarnings(const input::PushPayload& payload, std::size_t payloadSize,
                         std::span<const input::NamedDate> contentStateDates,
                         std::vector<std::string>& warnings);

// The warnings on the encoded sizes of an activity's halves: each alone, and both together.
// `attributesSize` is 0 when the attributes are not known.
void activityDataSizeWarnings(std::size_t attributesSize, std::size_t contentStateSize,
                              std::vector<std::string>& warnings);

// Every warning on one payload read whole, as `check` gives them for a line of a timeline: the payload's
// own (pushPayloadWarnings), the halves' members and records, and the halves' sizes. `payloadSize` is the
// payload's size as sent; `attributesSize` the encoded size of the attributes it carries, or for an update
// or an end of its activity's start (0 when not known); `contentStateSize` that of its content state.
void readPushWarnings(const input::ReadPush& read, std::size_t payloadSize, std::size_t attributesSize,
                      std::size_t contentStateSize, std::vector<std::string>& warnings);

} // namespace tessary::host::check
