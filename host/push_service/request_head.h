#pragma once

#include "host/push_service/connection_token.h"
#include "host/push_service/push_receiver.h"
#include "host/push_service/refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessary::host::push_service {

// A request's header section as the session received it.
struct RequestHead {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>>
        fields; // lower-case names, in order, pseudo-headers apart
};

// What the request head is checked against.
struct HeadRules {
    std::string_view bundleId;        // controls the topics that are ours
    const ProviderTokenRules* tokens; // controls which provider tokens are accepted
    ConnectionToken* connectionToken; // controls the connection's token memory
    std::int64_t nowMs = 0;           // controls the moment of the token checks, ms since 1970
};

// The first field named `name` (lower case).
[[nodiscard]] std::optional<std::string_view> headField(const RequestHead& head, std::string_view name);

// The topic on which the service accepts live-activity pushes.
[[nodiscard]] std::string liveActivityTopic(std::string_view bundleId);

// Checks a request's head, in this order (the order is ours; the platform publishes none), and gives
// the first refusal or the push with everything but its body:
// 1. method POST, else 405 MethodNotAllowed;
// 2. path `/3/device/<token>`: another path 404 BadPath; `/3/device` or `/3/device/` 400
//    MissingDeviceToken; a token that is not an even number (2 to 200) of hex digits 400 BadDeviceToken
//    (the token is handed on in lower case);
// 3. a header field repeated (but `cookie`, which HTTP/2 may split): 400 DuplicateHeaders;
// 4. the provider token (see ConnectionToken);
// 5. apns-topic: absent MissingTopic; not a bundle identifier (letters, digits, `-`, dot-separated)
//    BadTopic; another app's topic TopicDisallowed; one of the bundle's topics other than its
//    live-activity topic DeviceTokenNotForTopic (our reading of the table);
// 6. apns-push-type: anything but `liveactivity`, absent too, InvalidPushType;
// 7. apns-id: present and not a canonical UUID, BadMessageId;
// 8. apns-priority: absent means 10; anything but 10, 5 or 1 BadPriority;
// 9. apns-expiration: not a decimal integer of seconds since 1970 (0 or more) BadExpirationDate;
// 10. apns-collapse-id: over 64 bytes BadCollapseId.
// `apnsId` is the id the answer will carry (the request's, or one the service made).
[[nodiscard]] std::variant<PushRequest, Refusal> checkRequestHead(RequestHead head, std::string apnsId,
                                                                  const HeadRules& rules);
// checkRequestHead's two halves, for a service that checks a head as soon as it has it and makes the push
// only once the body is in: the first refusal, if any; and the push of a head that passed every check,
// its fields copied (nothing of the head is kept past the call).
[[nodiscard]] std::optional<Refusal> refuseRequestHead(const RequestHead& head, const HeadRules& rules);
[[nodiscard]] PushRequest pushRequestOf(const RequestHead& head, std::string apnsId);

} // namespace tessary::host::push_service
