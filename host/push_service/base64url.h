#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessary::host::push_service {

// Base64url without padding (RFC 4648, section 5), as a JWT's three parts are written.
[[nodiscard]] std::string base64urlEncode(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string base64urlEncode(std::string_view bytes);
// None for anything but the canonical form: another alphabet, padding, a length of 4n+1, or set bits
// left over at the end.
[[nodiscard]] std::optional<std::string> base64urlDecode(std::string_view text);

} // namespace tessary::host::push_service
