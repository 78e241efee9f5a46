#pragma once

#include "host/push_service/push_receiver.h"

#include <string>
#include <string_view>

namespace tessary::host::push_service {

// A status and reason from the platform's table of provider answers.
struct Refusal {
    int status = 400;
    std::string_view reason;

    [[nodiscard]] PushAnswer answer() const { return {.status = status, .reason = std::string(reason)}; }
    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The reasons the service gives on its own; the receiver may answer any other reason of the table.
namespace refusals {
inline constexpr Refusal badCollapseId{400, "BadCollapseId"};
inline constexpr Refusal badDeviceToken{400, "BadDeviceToken"};
inline constexpr Refusal badExpirationDate{400, "BadExpirationDate"};
inline constexpr Refusal badMessageId{400, "BadMessageId"};
inline constexpr Refusal badPriority{400, "BadPriority"};
inline constexpr Refusal badTopic{400, "BadTopic"};
inline constexpr Refusal deviceTokenNotForTopic{400, "DeviceTokenNotForTopic"};
inline constexpr Refusal duplicateHeaders{400, "DuplicateHeaders"};
inline constexpr Refusal invalidPushType{400, "InvalidPushType"};
inline constexpr Refusal missingDeviceToken{400, "MissingDeviceToken"};
inline constexpr Refusal missingTopic{400, "MissingTopic"};
inline constexpr Refusal payloadEmpty{400, "PayloadEmpty"};
inline constexpr Refusal topicDisallowed{400, "TopicDisallowed"};
inline constexpr Refusal expiredProviderToken{403, "ExpiredProviderToken"};
inline constexpr Refusal invalidProviderToken{403, "InvalidProviderToken"};
inline constexpr Refusal missingProviderToken{403, "MissingProviderToken"};
inline constexpr Refusal badPath{404, "BadPath"};
inline constexpr Refusal methodNotAllowed{405, "MethodNotAllowed"};
inline constexpr Refusal payloadTooLarge{413, "PayloadTooLarge"};
inline constexpr Refusal tooManyProviderTokenUpdates{429, "TooManyProviderTokenUpdates"};
inline constexpr Refusal internalServerError{500, "InternalServerError"};
inline constexpr Refusal shutdown{503, "Shutdown"};
// Not in the platform's table: a header list over the size the service advertises (RFC 9113, 10.5.1).
inline constexpr Refusal headerListTooLarge{431, "HeaderListTooLarge"};
} // namespace refusals

} // namespace tessary::host::push_service
