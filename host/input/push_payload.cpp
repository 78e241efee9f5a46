#include "host/input/push_payload.h"

#include <string>

namespace tessary::host::input {
namespace {

using foundation::CodingPathLink;
using foundation::DecodingError;
using foundation::JsonDecoder;
using lifecycle::EventKind;

constexpr CodingPathLink alertPath{&apsPath, "alert"};

// A moment written as seconds since 1970.
foundation::Date since1970(foundation::Date read) {
    return foundation::Date::fromUnixTime(read.timeIntervalSinceReferenceDate());
}

std::optional<foundation::Date> since1970(std::optional<foundation::Date> read) {
    return read ? std::optional(since1970(*read)) : std::nullopt;
}

[[noreturn]] void throwMismatch(std::vector<std::string> path, std::string_view expected,
                                simdjson::dom::element value) {
    if (value.is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, std::move(path),
                            "Expected " + std::string(expected) + " value but found null instead.");
    throw DecodingError(DecodingError::Kind::typeMismatch, std::move(path),
                        "Expected to decode " + std::string(expected) + " but found another value instead.");
}

// A half of the activity, kept encoded; a null counts as absent only where the half may be left out.
std::optional<JsonDecoder> half(const JsonDecoder::Keyed& aps, const CodingPathLink& link, bool required) {
    const auto value = aps.member(link.key);
    if (!value || (value->is_null() && !required)) {
        if (required)
            throw DecodingError(DecodingError::Kind::keyNotFound, link.path(),
                                "No value associated with key \"" + std::string(link.key) + "\".");
        return std::nullopt;
    }
    if (!value->is_object())
        throwMismatch(link.path(), "Dictionary<String, Any>", *value);
    return JsonDecoder(*value, &link);
}

// An alert's "title" or "body": a string, or {"loc-key": "...", "loc-args": ["...", ...]}.
void checkAlertText(const JsonDecoder::Keyed& alert, std::string_view key) {
    const auto value = alert.member(key);
    if (!value || value->is_string())
        return;
    const CodingPathLink link{&alertPath, key};
    if (!value->is_object())
        throwMismatch(link.path(), "String", *value);
    const auto localized = JsonDecoder(*value, &link).keyed();
    (void)localized.decodeString("loc-key");
    if (const auto arguments = localized.member("loc-args")) {
        const CodingPathLink argumentsLink{&link, "loc-args"};
        simdjson::dom::array array;
        if (arguments->get_array().get(array) != simdjson::SUCCESS)
            throwMismatch(argumentsLink.path(), "Array<String>", *arguments);
        std::size_t index = 0;
        for (const auto argument : array) {
            if (!argument.is_string()) {
                const std::string position = "Index " + std::to_string(index);
                const CodingPathLink argumentLink{&argumentsLink, position};
                throwMismatch(argumentLink.path(), "String", argument);
            }
            ++index;
        }
    }
}

void checkAlert(const JsonDecoder::Keyed& aps) {
    const auto alert = JsonDecoder(*aps.member("alert"), &alertPath).keyed();
    checkAlertText(alert, "title");
    checkAlertText(alert, "body");
    if (alert.contains("sound"))
        (void)alert.decodeString("sound");
}

} // namespace

bool isPushPayload(simdjson::dom::element document) {
    simdjson::dom::object object;
    return document.get_object().get(object) == simdjson::SUCCESS
           && object["aps"].error() == simdjson::SUCCESS;
}

PushPayload PushPayload::read(simdjson::dom::element document) {
    const auto top = JsonDecoder(document, nullptr).keyed();
    const auto aps = top.nested("aps", apsPath).keyed(apsMemberNames);

    PushPayload payload;
    payload.aps = aps.object();
    payload.timestamp = since1970(aps.decodeDate("timestamp"));
    payload.event = aps.decodeRawValue<EventKind>("event");
    payload.staleDate = since1970(aps.decodeDateIfPresent("stale-date"));
    payload.dismissalDate = since1970(aps.decodeDateIfPresent("dismissal-date"));
    if (const auto score = aps.member("relevance-score"); score && !score->is_null()) {
        double value = 0;
        if (score->get_double().get(value) != simdjson::SUCCESS)
            throwMismatch(CodingPathLink{&apsPath, "relevance-score"}.path(), "Double", *score);
        payload.relevanceScore = value;
    }
    if (const auto alert = aps.member("alert"); alert && !alert->is_null()) {
        payload.hasAlert = true;
        checkAlert(aps);
    }
    if (const auto token = aps.member("input-push-token"); token && !token->is_number())
        throwMismatch(CodingPathLink{&apsPath, "input-push-token"}.path(), "Int", *token);

    const bool starts = payload.event == EventKind::start;
    if (starts) {
        payload.attributesType = aps.decodeString("attributes-type");
        payload.attributes = half(aps, pushAttributesPath, true);
    }
    payload.contentState = half(aps, pushContentStatePath, payload.event != EventKind::end);
    return payload;
}

} // namespace tessary::host::input
