#pragma once

#include <cstdint>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace tessary::host::push_service::testing {

inline constexpr std::string_view keyId = "KEY4567890";
inline constexpr std::string_view teamId = "TEAM567890";

// Base64url without padding, through OpenSSL's base64 (not the service's own).
[[nodiscard]] std::string base64url(std::string_view bytes);
// A JWT with these header and claims (JSON as given), its ES256 signature made with OpenSSL by `key`.
[[nodiscard]] std::string signedToken(EVP_PKEY* key, std::string_view headerJson,
                                      std::string_view claimsJson);
// A token a developer's push server would send: kid `keyId`, iss `teamId`, issued at `issuedAt`
// (seconds since 1970).
[[nodiscard]] std::string goodToken(EVP_PKEY* key, std::int64_t issuedAt);

} // namespace tessary::host::push_service::testing
