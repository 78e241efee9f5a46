#include "host/phone/received_payload.h"

#include "host/check/push_warnings.h"
#include "platform/foundation/encoding_error.h"

namespace tessary::host::phone {
using foundation::DecodingError;
using lifecycle::EventKind;

ReceivedPayload readReceivedPayload(std::string_view line, const input::ActivityType* activityType,
                                    std::size_t startAttributesSize, foundation::JsonParser& parser) {
    try {
        const simdjson::dom::element document = parser.parse(line);
        input::TimelineType type(activityType);
        input::ReadPush read = readPush(document, false, type);
        const input::PushPayload& payload = read.payload;
        ReceivedPayload received{.hasAlert = payload.hasAlert, .relevanceScore = payload.relevanceScore};
        if (payload.hasAlert)
            received.alertJson = simdjson::minify(payload.aps["alert"]);
        if (payload.event == EventKind::start)
            if (const auto token = payload.aps["input-push-token"]; token.error() == simdjson::SUCCESS) {
                double value = 0;
                received.inputPushToken = token.get_double().get(value) == simdjson::SUCCESS && value == 1;
            }
        const input::DecodedPush& push = read.push;
        check::readPushWarnings(read, line.size(),
                                push.attributes ? push.attributes->json().size() : startAttributesSize,
                                push.contentState ? push.contentState->json().size() : 0, received.warnings);
        received.push = std::move(read.push);
        return received;
    } catch (const foundation::EncodingError& error) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, error.what());
    }
}

std::optional<std::string> timelineLine(std::string_view body, foundation::JsonParser& parser) {
    try {
        (void)parser.parse(body);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
    if (body.find('\n') == std::string_view::npos)
        return std::string(body);
    std::string minified(body.size(), '\0');
    std::size_t length = 0;
    if (simdjson::minify(body.data(), body.size(), minified.data(), length) != simdjson::SUCCESS)
        return std::nullopt;
    minified.resize(length);
    return minified;
}

std::string describe(const DecodingError& error) {
    std::string path;
    for (const auto& key : error.codingPath())
        path += (path.empty() ? "" : ".") + key;
    return std::string(foundation::kindName(error.kind())) + (path.empty() ? "" : " at " + path) + ": "
           + error.debugDescription();
}

} // namespace tessary::host::phone
