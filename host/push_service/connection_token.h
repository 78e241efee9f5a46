#pragma once

#include "host/push_service/provider_token.h"
#include "host/push_service/refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::host::push_service {

// The platform's provider-token rules on one connection, checked in this order (the order is ours):
// - no `authorization` header, or `bearer` with no token: MissingProviderToken; another scheme than
//   `bearer` (either case): InvalidProviderToken;
// - a token whose form, header, claims or signature is wrong: InvalidProviderToken; one issued more
//   than `futureAllowanceSeconds` ahead of the clock: InvalidProviderToken (ours: the platform
//   publishes nothing for a token from the future);
// - a token issued more than `maxAgeSeconds` ago: ExpiredProviderToken, checked on every request, so
//   a connection that keeps its token past the hour is refused from then on;
// - a token other than the one the connection uses, less than `minRenewalMs` after that one was first
//   used: TooManyProviderTokenUpdates, and the connection keeps the token it had; unless that token
//   has expired (ours: a server whose token expired early in the connection can go on at once).
// The signature of a token is checked once: the connection remembers the token it uses and the last
// other token it saw, with their verdicts.
class ConnectionToken {
public:
    static constexpr std::int64_t maxAgeSeconds = 60 * 60;
    static constexpr std::int64_t minRenewalMs = 20 * 60 * 1000;
    static constexpr std::int64_t futureAllowanceSeconds = 5 * 60;

    // `nowMs`: milliseconds since 1970. None when the request may go on.
    [[nodiscard]] std::optional<Refusal> check(std::optional<std::string_view> authorization,
                                               std::int64_t nowMs, const ProviderTokenRules& rules);

private:
    struct Seen {
        std::string token;
        std::optional<std::int64_t> issuedAt; // none: invalid
    };
    [[nodiscard]] const Seen& verified(std::string_view token, const ProviderTokenRules& rules);

    std::optional<Seen> current_; // the token the connection uses (valid)
    std::int64_t currentSinceMs_ = 0;
    std::optional<Seen> other_; // the last other token seen
};

} // namespace tessary::host::push_service
