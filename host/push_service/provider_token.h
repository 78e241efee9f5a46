#pragma once

#include "host/push_service/signing_key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::host::push_service {

// What a provider token must carry to be accepted: a JWT signed with ES256 by `key`, header
// {"alg": "ES256", "kid": keyId}, claims {"iss": teamId, "iat": <seconds since 1970>}.
struct ProviderTokenRules {
    SigningKey key;     // controls the key signatures are checked against (its public half)
    std::string keyId;  // controls the "kid" the token's header must name
    std::string teamId; // controls the "iss" the token's claims must name
};

// The token's "iat" (seconds since 1970) when its form, header, claims and signature are right; none
// otherwise (the platform's InvalidProviderToken). Its age is not looked at here.
[[nodiscard]] std::optional<std::int64_t> verifyProviderToken(std::string_view token,
                                                              const ProviderTokenRules& rules);

// A provider token as a developer's push server makes one, issued at `issuedAt` (seconds since 1970).
[[nodiscard]] std::string signProviderToken(const SigningKey& key, std::string_view keyId,
                                            std::string_view teamId, std::int64_t issuedAt);

} // namespace tessary::host::push_service
