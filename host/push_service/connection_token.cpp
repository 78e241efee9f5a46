#include "host/push_service/connection_token.h"

namespace tessary::host::push_service {

namespace {

bool startsWithBearer(std::string_view value) {
    constexpr std::string_view bearer = "bearer";
    if (value.size() < bearer.size())
        return false;
    for (std::size_t i = 0; i < bearer.size(); ++i) {
        const char c = value[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != bearer[i])
            return false;
    }
    return value.size() == bearer.size() || value[bearer.size()] == ' ';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

const ConnectionToken::Seen& ConnectionToken::verified(std::string_view token,
                                                       const ProviderTokenRules& rules) {
    if (current_ && current_->token == token)
        return *current_;
    if (!other_ || other_->token != token)
        other_ = Seen{std::string(token), verifyProviderToken(token, rules)};
    return *other_;
}

std::optional<Refusal> ConnectionToken::check(std::optional<std::string_view> authorization,
                                              std::int64_t nowMs, const ProviderTokenRules& rules) {
    if (!authorization)
        return refusals::missingProviderToken;
    const std::string_view value = trimmed(*authorization);
    if (!startsWithBearer(value))
        return value.empty() ? refusals::missingProviderToken : refusals::invalidProviderToken;
    const std::string_view token = trimmed(value.substr(6));
    if (token.empty())
        return refusals::missingProviderToken;

    const Seen& seen = verified(token, rules);
    if (!seen.issuedAt)
        return refusals::invalidProviderToken;
    const std::int64_t nowSeconds = nowMs / 1000;
    if (*seen.issuedAt > nowSeconds + futureAllowanceSeconds)
        return refusals::invalidProviderToken;
    if (nowSeconds - *seen.issuedAt > maxAgeSeconds)
        return refusals::expiredProviderToken;
    if (current_ && &seen == &*current_)
        return std::nullopt;
    const bool currentExpired = current_ && nowSeconds - *current_->issuedAt > maxAgeSeconds;
    if (current_ && !currentExpired && nowMs - currentSinceMs_ < minRenewalMs)
        return refusals::tooManyProviderTokenUpdates;
    current_ = std::move(other_);
    other_.reset();
    currentSinceMs_ = nowMs;
    return std::nullopt;
}

} // namespace tessary::host::push_service
