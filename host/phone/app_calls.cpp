#include "host/phone/app_calls.h"

#include "host/input/activity_file.h"
#include "host/input/decoded_activity.h"
#include "platform/foundation/json_writer.h"

#include <cmath>

namespace tessary::host::phone {
namespace {

using foundation::CodingPathLink;
using foundation::Date;
using foundation::DecodingError;
using foundation::JsonDecoder;
using foundation::JsonWriter;

constexpr CodingPathLink alertPath{nullptr, "alert"};
constexpr CodingPathLink dismissalPolicyPath{nullptr, "dismissalPolicy"};

std::optional<double> relevanceScore(const JsonDecoder::Keyed& body) {
    const auto score = body.member("relevanceScore");
    if (!score || score->is_null())
        return std::nullopt;
    double value = 0;
    if (score->get_double().get(value) != simdjson::SUCCESS)
        throw DecodingError(DecodingError::Kind::typeMismatch, {"relevanceScore"},
                            "Expected to decode Double but found another value instead.");
    return value;
}

bool pushToken(const JsonDecoder::Keyed& body) {
    const auto value = body.member("pushType");
    if (!value || value->is_null())
        return false;
    if (body.decodeString("pushType") != "token")
        throw DecodingError(DecodingError::Kind::dataCorrupted, {"pushType"},
                            "Cannot initialize PushType from invalid String value "
                                + std::string(body.decodeString("pushType"))
                                + "; the one push type is \"token\".");
    return true;
}

std::optional<AppAlert> alert(const JsonDecoder::Keyed& body) {
    const auto value = body.member("alert");
    if (!value || value->is_null())
        return std::nullopt;
    const auto keyed = JsonDecoder(*value, &alertPath).keyed();
    AppAlert alert{std::string(keyed.decodeString("title")), std::string(keyed.decodeString("body")),
                   std::nullopt};
    if (const auto sound = keyed.member("sound"); sound && !sound->is_null())
        alert.sound = std::string(keyed.decodeString("sound"));
    return alert;
}

DismissalPolicy dismissalPolicy(const JsonDecoder::Keyed& body) {
    const auto value = body.member("dismissalPolicy");
    if (!value || value->is_null())
        return {};
    std::string_view name;
    if (value->get_string().get(name) == simdjson::SUCCESS) {
        if (name == "default")
            return {};
        if (name == "immediate")
            return {DismissalPolicy::Kind::immediate, std::nullopt};
    } else if (value->is_object()) {
        return {DismissalPolicy::Kind::after,
                JsonDecoder(*value, &dismissalPolicyPath).keyed().decodeDate("after")};
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, {"dismissalPolicy"},
                        "The dismissal policy is \"default\", \"immediate\" or {\"after\": a date}.");
}

std::optional<input::AnyContentState> contentState(const JsonDecoder::Keyed& body,
                                                   const input::ActivityType& type, bool required) {
    const auto value = body.member("contentState");
    if (!required && (!value || value->is_null()))
        return std::nullopt;
    return type.decodeContentState(body.nested("contentState", input::contentStatePath));
}

// A moment written as seconds since 1970, to the millisecond.
void writeUnixMillisecondMoment(JsonWriter& writer, Date moment) {
    writer.value(std::round(moment.unixTime() * 1000) / 1000);
}

void writeOptionalMembers(JsonWriter& writer, const std::optional<Date>& staleDate,
                          const std::optional<double>& relevanceScore) {
    if (staleDate)
        writer.member("stale-date", staleDate->unixTime());
    if (relevanceScore)
        writer.member("relevance-score", *relevanceScore);
}

void beginPayload(JsonWriter& writer, std::string_view event, Date timestamp) {
    writer.beginObject().key("aps").beginObject().key("timestamp");
    writeUnixMillisecondMoment(writer, timestamp);
    writer.member("event", event);
}

} // namespace

AppStart decodeAppStart(std::string_view body, foundation::JsonParser& parser) {
    const simdjson::dom::element document = parser.parse(body);
    const input::ActivityFile file = input::ActivityFile::read(document);
    const input::DecodedActivity decoded = decodeActivity(file, {.requireBothHalves = true});
    return {.type = decoded.type,
            .attributes = decoded.attributes,
            .contentState = decoded.contentState,
            .staleDate = file.staleDate,
            .relevanceScore = file.relevanceScore,
            .pushToken = pushToken(JsonDecoder(document, nullptr).keyed())};
}

AppUpdate decodeAppUpdate(std::string_view body, const input::ActivityType& type,
                          foundation::JsonParser& parser) {
    const auto keyed = JsonDecoder(parser.parse(body), nullptr).keyed();
    return {.contentState = contentState(keyed, type, true),
            .staleDate = keyed.decodeDateIfPresent("staleDate"),
            .relevanceScore = relevanceScore(keyed),
            .alert = alert(keyed)};
}

AppEnd decodeAppEnd(std::string_view body, const input::ActivityType& type, foundation::JsonParser& parser) {
    const auto keyed = JsonDecoder(parser.parse(body), nullptr).keyed();
    return {.contentState = contentState(keyed, type, false),
            .staleDate = keyed.decodeDateIfPresent("staleDate"),
            .relevanceScore = relevanceScore(keyed),
            .dismissal = dismissalPolicy(keyed)};
}

std::string startPayload(const AppStart& start, Date timestamp) {
    std::string line;
    JsonWriter writer(line);
    beginPayload(writer, "start", timestamp);
    writer.member("attributes-type", start.type->typeName).key("attributes");
    start.attributes->encode(writer);
    writer.key("content-state");
    start.contentState->encode(writer);
    writeOptionalMembers(writer, start.staleDate, start.relevanceScore);
    if (start.pushToken)
        writer.member("input-push-token", 1);
    writer.endObject().endObject();
    return line;
}

std::string updatePayload(const AppUpdate& update, Date timestamp) {
    std::string line;
    JsonWriter writer(line);
    beginPayload(writer, "update", timestamp);
    writer.key("content-state");
    update.contentState->encode(writer);
    writeOptionalMembers(writer, update.staleDate, update.relevanceScore);
    if (update.alert) {
        writer.key("alert")
            .beginObject()
            .member("title", update.alert->title)
            .member("body", update.alert->body);
        if (update.alert->sound)
            writer.member("sound", *update.alert->sound);
        writer.endObject();
    }
    writer.endObject().endObject();
    return line;
}

std::string endPayload(const AppEnd& end, Date timestamp) {
    std::string line;
    JsonWriter writer(line);
    beginPayload(writer, "end", timestamp);
    if (end.contentState) {
        writer.key("content-state");
        end.contentState->encode(writer);
    }
    writeOptionalMembers(writer, end.staleDate, end.relevanceScore);
    if (end.dismissal.kind == DismissalPolicy::Kind::immediate) {
        writer.key("dismissal-date");
        writeUnixMillisecondMoment(writer, timestamp);
    } else if (end.dismissal.kind == DismissalPolicy::Kind::after) {
        writer.member("dismissal-date", end.dismissal.after->unixTime());
    }
    writer.endObject().endObject();
    return line;
}

} // namespace tessary::host::phone
