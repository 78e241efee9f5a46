#include "host/push_service/request_head.h"

#include "host/push_service/identifiers.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace tessary::host::push_service {

namespace {

constexpr std::string_view devicePath = "/3/device";
constexpr std::string_view liveActivitySuffix = ".push-type.liveactivity";
constexpr std::size_t maxDeviceTokenLength = 200;
constexpr std::size_t maxCollapseIdBytes = 64;

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The device token, lower case, or the refusal of the path.
std::variant<std::string, Refusal> deviceToken(std::string_view path) {
    if (path == devicePath || path == "/3/device/")
        return refusals::missingDeviceToken;
    if (!path.starts_with(devicePath) || path[devicePath.size()] != '/')
        return refusals::badPath;
    const std::string_view token = path.substr(devicePath.size() + 1);
    if (token.find_first_of("/?#") != std::string_view::npos)
        return refusals::badPath;
    if (token.size() % 2 != 0 || token.size() > maxDeviceTokenLength
        || !std::ranges::all_of(token, isHexDigit))
        return refusals::badDeviceToken;
    std::string lower(token);
    for (char& c : lower)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool hasDuplicate(const RequestHead& head) {
    for (std::size_t i = 0; i < head.fields.size(); ++i) {
        const std::string& name = head.fields[i].first;
        if (name == "cookie")
            continue;
        for (std::size_t j = i + 1; j < head.fields.size(); ++j)
            if (head.fields[j].first == name)
                return true;
    }
    return false;
}

bool isBundleIdentifier(std::string_view topic) {
    if (topic.empty() || topic.front() == '.' || topic.back() == '.'
        || topic.find("..") != std::string_view::npos)
        return false;
    return std::ranges::all_of(topic, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
               || c == '.';
    });
}

std::optional<Refusal> checkTopic(std::optional<std::string_view> topic, std::string_view bundleId) {
    if (!topic)
        return refusals::missingTopic;
    if (!isBundleIdentifier(*topic))
        return refusals::badTopic;
    if (topic->size() == bundleId.size() + liveActivitySuffix.size() && topic->starts_with(bundleId)
        && topic->ends_with(liveActivitySuffix))
        return std::nullopt;
    const bool ours =
        *topic == bundleId || (topic->starts_with(bundleId) && (*topic)[bundleId.size()] == '.');
    return ours ? refusals::deviceTokenNotForTopic : refusals::topicDisallowed;
}

std::optional<std::int64_t> decimal(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string_view> headField(const RequestHead& head, std::string_view name) {
    for (const auto& [fieldName, value] : head.fields)
        if (fieldName == name)
            return std::string_view(value);
    return std::nullopt;
}

std::string liveActivityTopic(std::string_view bundleId) {
    return std::string(bundleId) + std::string(liveActivitySuffix);
}

std::variant<PushRequest, Refusal> checkRequestHead(RequestHead head, std::string apnsId,
                                                    const HeadRules& rules) {
    if (head.method != "POST")
        return refusals::methodNotAllowed;
    auto token = deviceToken(head.path);
    if (const auto* refusal = std::get_if<Refusal>(&token))
        return *refusal;
    if (hasDuplicate(head))
        return refusals::duplicateHeaders;
    // The fields the checks read, found in one pass.
    std::optional<std::string_view> authorization, topic, pushType, id, priority, expirationText, collapseId;
    for (const auto& [name, value] : head.fields) {
        if (!name.starts_with("apns-")) {
            if (name == "authorization")
                authorization = value;
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(5);
        auto* slot = rest == "topic"         ? &topic
                     : rest == "push-type"   ? &pushType
                     : rest == "id"          ? &id
                     : rest == "priority"    ? &priority
                     : rest == "expiration"  ? &expirationText
                     : rest == "collapse-id" ? &collapseId
                                             : nullptr;
        if (slot)
            *slot = value;
    }
    if (const auto refusal = rules.connectionToken->check(authorization, rules.nowMs, *rules.tokens))
        return *refusal;

    if (const auto refusal = checkTopic(topic, rules.bundleId))
        return *refusal;
    if (pushType != "liveactivity")
        return refusals::invalidPushType;
    if (id && !isCanonicalUuid(*id))
        return refusals::badMessageId;
    const std::string_view priorityText = priority.value_or("10");
    if (priorityText != "10" && priorityText != "5" && priorityText != "1")
        return refusals::badPriority;
    std::optional<std::int64_t> expiration;
    if (expirationText) {
        expiration = decimal(*expirationText);
        if (!expiration)
            return refusals::badExpirationDate;
    }
    if (collapseId && collapseId->size() > maxCollapseIdBytes)
        return refusals::badCollapseId;

    PushRequest request{
        .deviceToken = std::move(std::get<std::string>(token)),
        .apnsId = std::move(apnsId),
        .topic = std::string(*topic),
        .pushType = std::string(*pushType),
        .priority = priorityText == "10"  ? 10
                    : priorityText == "5" ? 5
                                          : 1,
        .expiration = expiration,
        .collapseId = collapseId ? std::optional<std::string>(*collapseId) : std::nullopt,
    };
    request.headers = std::move(head.fields);
    std::erase_if(request.headers, [](const auto& field) { return field.first == "authorization"; });
    return request;
}

} // namespace tessary::host::push_service
