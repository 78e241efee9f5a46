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

// The refusal of a path that does not name a device token, if it does not.
std::optional<Refusal> pathRefusal(std::string_view path) {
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
    return std::nullopt;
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

namespace {

// The fields the checks and the push read, found in one pass.
struct ReadFields {
    std::optional<std::string_view> authorization, topic, pushType, id, priority, expiration, collapseId;
};

ReadFields readFields(const RequestHead& head) {
    ReadFields read;
    for (const auto& [name, value] : head.fields) {
        if (!name.starts_with("apns-")) {
            if (name == "authorization")
                read.authorization = value;
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(5);
        auto* slot = rest == "topic"         ? &read.topic
                     : rest == "push-type"   ? &read.pushType
                     : rest == "id"          ? &read.id
                     : rest == "priority"    ? &read.priority
                     : rest == "expiration"  ? &read.expiration
                     : rest == "collapse-id" ? &read.collapseId
                                             : nullptr;
        if (slot)
            *slot = value;
    }
    return read;
}

} // namespace

std::optional<Refusal> refuseRequestHead(const RequestHead& head, const HeadRules& rules) {
    if (head.method != "POST")
        return refusals::methodNotAllowed;
    if (const auto refusal = pathRefusal(head.path))
        return refusal;
    if (hasDuplicate(head))
        return refusals::duplicateHeaders;
    const ReadFields read = readFields(head);
    if (const auto refusal = rules.connectionToken->check(read.authorization, rules.nowMs, *rules.tokens))
        return refusal;

    if (const auto refusal = checkTopic(read.topic, rules.bundleId))
        return refusal;
    if (read.pushType != "liveactivity")
        return refusals::invalidPushType;
    if (read.id && !isCanonicalUuid(*read.id))
        return refusals::badMessageId;
    const std::string_view priorityText = read.priority.value_or("10");
    if (priorityText != "10" && priorityText != "5" && priorityText != "1")
        return refusals::badPriority;
    if (read.expiration && !decimal(*read.expiration))
        return refusals::badExpirationDate;
    if (read.collapseId && read.collapseId->size() > maxCollapseIdBytes)
        return refusals::badCollapseId;
    return std::nullopt;
}

PushRequest pushRequestOf(const RequestHead& head, std::string apnsId) {
    const ReadFields read = readFields(head);
    const std::string_view priorityText = read.priority.value_or("10");
    PushRequest request{
        .deviceToken = std::string(head.path.substr(devicePath.size() + 1)),
        .apnsId = std::move(apnsId),
        .topic = std::string(read.topic.value_or("")),
        .pushType = std::string(read.pushType.value_or("")),
        .priority = priorityText == "10"  ? 10
                    : priorityText == "5" ? 5
                                          : 1,
        .expiration = read.expiration ? decimal(*read.expiration) : std::nullopt,
        .collapseId = read.collapseId ? std::optional<std::string>(*read.collapseId) : std::nullopt,
    };
    for (char& c : request.deviceToken)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    request.headers.reserve(head.fields.size());
    for (const auto& field : head.fields)
        if (field.first != "authorization")
            request.headers.push_back(field);
    return request;
}

std::variant<PushRequest, Refusal> checkRequestHead(RequestHead head, std::string apnsId,
                                                    const HeadRules& rules) {
    if (const auto refusal = refuseRequestHead(head, rules))
        return *refusal;
    return pushRequestOf(head, std::move(apnsId));
}

} // namespace tessary::host::push_service
