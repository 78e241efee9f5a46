#pragma once

namespace tessary::lifecycle {

// The platform ends an activity this many seconds after its start if nothing ended it before.
inline constexpr double maxActiveSeconds = 8 * 3600.0;
// An ended activity stays on the lock screen at most this many seconds.
inline constexpr double maxLingerSeconds = 4 * 3600.0;

} // namespace tessary::lifecycle
