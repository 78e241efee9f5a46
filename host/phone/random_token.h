#pragma once

#include <cstddef>
#include <string>

namespace tessary::host::phone {

// `bytes` bytes from the operating system's random source, as lower-case hex: the form of the platform's
// device tokens. Throws std::system_error when the source fails.
[[nodiscard]] std::string randomHexToken(std::size_t bytes = 32);

// A random (version 4) UUID in canonical upper-case form, as the platform prints an activity's id.
[[nodiscard]] std::string randomUuid();

} // namespace tessary::host::phone
