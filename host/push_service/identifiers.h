#pragma once

#include <string>
#include <string_view>

namespace tessary::host::push_service {

// A random version-4 UUID in canonical form, upper case: the apns-id the service makes for a request
// that carries none. Unique, not unpredictable: drawn from a fast generator seeded once per thread.
[[nodiscard]] std::string makeApnsId();
// Whether `text` is a UUID in canonical form (8-4-4-4-12 hex digits, either case), as apns-id must be.
[[nodiscard]] bool isCanonicalUuid(std::string_view text);
// A random 10-character identifier of upper-case letters and digits, the form of the key id and team id
// a developer portal hands out with a signing key.
[[nodiscard]] std::string makeTenCharacterId();

} // namespace tessary::host::push_service
