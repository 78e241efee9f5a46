#pragma once

#include <cstddef>

namespace tessary::lifecycle {

// The platform ends an activity this many seconds after its start if nothing ended it before.
inline constexpr double maxActiveSeconds = 8 * 3600.0;
// An ended activity stays on the lock screen at most this many seconds.
inline constexpr double maxLingerSeconds = 4 * 3600.0;
// The push service refuses a payload over this many bytes: it never reaches the phone.
inline constexpr std::size_t maxPayloadBytes = 4096;

} // namespace tessary::lifecycle
