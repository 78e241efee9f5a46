#include "host/phone/phone_lines.h"

#include <cmath>
#include <simdjson.h>

namespace tessary::host::phone {
namespace {

using foundation::Date;
using foundation::JsonWriter;
using push_service::PushAnswer;
using push_service::PushRequest;

void writeAnswer(JsonWriter& writer, const PushAnswer& answer) {
    writer.key("answer").beginObject().member("status", answer.status);
    if (!answer.reason.empty())
        writer.member("reason", answer.reason);
    if (answer.timestampMs)
        writer.member("timestamp", *answer.timestampMs);
    writer.endObject();
}

void writeEvent(JsonWriter& writer, const std::optional<ReceivedPayload>& payload) {
    writer.key("event");
    if (payload)
        writer.string(lifecycle::eventName(payload->push.event.kind));
    else
        writer.null();
}

void writeActivityId(JsonWriter& writer, const PhoneActivity* activity) {
    writer.key("activityId");
    if (activity)
        writer.string(activity->id());
    else
        writer.null();
}

void writeHeaders(JsonWriter& writer, const PushRequest& request) {
    writer.member("token", request.deviceToken)
        .member("apns-id", request.apnsId)
        .member("apns-priority", request.priority);
    writer.key("apns-expiration");
    if (request.expiration)
        writer.value(*request.expiration);
    else
        writer.null();
    writeOptionalString(writer, "apns-collapse-id", request.collapseId);
}

} // namespace

std::int64_t millisecondsSince1970(Date moment) {
    return std::llround(moment.unixTime() * 1000);
}

void writeOptionalString(JsonWriter& writer, std::string_view key, const std::optional<std::string>& value) {
    writer.key(key);
    if (value)
        writer.string(*value);
    else
        writer.null();
}

void writeOutcome(JsonWriter& writer, const PushOutcome& outcome) {
    writer.member("verdict", verdictName(outcome.verdict));
    if (!outcome.because.empty())
        writer.member("because", outcome.because);
    writer.key("warnings").beginArray();
    for (const auto& warning : outcome.warnings)
        writer.string(warning);
    writer.endArray();
}

std::string receivedLine(const Arrival& arrival, const PushRequest* request,
                         const std::optional<std::string>& updateToken) {
    std::string line;
    JsonWriter writer(line);
    writer.beginObject().member("source", sourceName(arrival.source));
    if (request)
        writeHeaders(writer, *request);
    else
        writer.member("call", arrival.call);
    writer.member("receivedAt", millisecondsSince1970(arrival.receivedAt));
    writeAnswer(writer, {});
    if (updateToken)
        writer.member("updateToken", *updateToken);
    writer.endObject();
    return line;
}

std::string pushLogLine(const PushRequest& request, Date now, const PushAnswer& answer,
                        const PhoneActivity* activity, const std::optional<ReceivedPayload>& payload,
                        const PushOutcome* outcome, bool keepsBody) {
    std::string line;
    JsonWriter writer(line);
    writer.beginObject()
        .member("receivedAt", millisecondsSince1970(now))
        .member("source", "push")
        .member("token", request.deviceToken)
        .member("apns-id", request.apnsId);
    writeActivityId(writer, activity);
    writeEvent(writer, payload);
    writeAnswer(writer, answer);
    if (outcome)
        writeOutcome(writer, *outcome);
    if (keepsBody) {
        if (simdjson::validate_utf8(request.body))
            writer.member("body", request.body);
        else {
            std::string hex;
            for (const unsigned char byte : request.body)
                hex += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 0xF]};
            writer.member("bodyHex", hex);
        }
    }
    writer.endObject();
    return line;
}

std::string appLogLine(const ActivityEntry& entry, const PhoneActivity& activity) {
    std::string line;
    JsonWriter writer(line);
    writer.beginObject()
        .member("receivedAt", millisecondsSince1970(entry.arrival.receivedAt))
        .member("source", "app")
        .member("call", entry.arrival.call)
        .member("activityId", activity.id());
    writeEvent(writer, entry.payload);
    writeAnswer(writer, {});
    writeOutcome(writer, entry.outcome);
    writer.endObject();
    return line;
}

void writeActivity(JsonWriter& writer, const PhoneActivity* activity, Date moment) {
    writer.key("activity");
    if (activity)
        activity->writeJson(writer, moment);
    else
        writer.null();
}

void pushChange(PhoneChange& change, const PushRequest& request, Date now, const PushAnswer& answer,
                const PhoneActivity* activity, const std::optional<ReceivedPayload>& payload,
                const PushOutcome* outcome) {
    change.kind = PhoneChange::Kind::push;
    change.activityId.assign(activity ? std::string_view(activity->id()) : std::string_view());
    change.at = now;
    change.json.clear();
    JsonWriter writer(change.json);
    writer.beginObject().member("kind", "push").member("at", now);
    writeHeaders(writer, request);
    writeActivityId(writer, activity);
    writeEvent(writer, payload);
    writeAnswer(writer, answer);
    if (outcome)
        writeOutcome(writer, *outcome);
    writeActivity(writer, activity, now);
    writer.endObject();
}

PhoneChange appChange(const ActivityEntry& entry, const PhoneActivity& activity) {
    const Date now = entry.arrival.receivedAt;
    PhoneChange change{PhoneChange::Kind::app, activity.id(), now, {}};
    JsonWriter writer(change.json);
    writer.beginObject().member("kind", "app").member("at", now).member("call", entry.arrival.call);
    writeActivityId(writer, &activity);
    writeEvent(writer, entry.payload);
    writeOutcome(writer, entry.outcome);
    writeActivity(writer, &activity, now);
    writer.endObject();
    return change;
}

PhoneChange stateChange(const PhoneActivity& activity, const lifecycle::Shown& shown, Date at) {
    PhoneChange change{PhoneChange::Kind::state, activity.id(), at, {}};
    JsonWriter writer(change.json);
    writer.beginObject()
        .member("kind", "state")
        .member("at", at)
        .member("activityId", activity.id())
        .member("state", lifecycle::stateName(shown.state))
        .member("isStale", shown.isStale);
    writeActivity(writer, &activity, at);
    writer.endObject();
    return change;
}

} // namespace tessary::host::phone
