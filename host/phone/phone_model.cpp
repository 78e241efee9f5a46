#include "host/phone/phone_model.h"

#include "host/input/error_json.h"
#include "host/phone/app_calls.h"
#include "host/phone/phone_lines.h"
#include "host/phone/random_token.h"
#include "model/recording_activity_attributes.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <cmath>

namespace tessary::host::phone {
namespace {

using foundation::Date;
using foundation::DecodingError;
using foundation::JsonWriter;
using lifecycle::EventKind;
using push_service::PushAnswer;
using push_service::PushRequest;
using RecordingState = model::RecordingActivityAttributes::ContentState;

// The app's start carries no alert, as the app's own request has none; check's warning that the
// platform drops a pushed start without one does not concern it.
constexpr std::string_view startWithoutAlertWarning = "aps: a start without \"alert\"";

AppReply reasonReply(int status, std::string_view reason) {
    AppReply reply{.status = status};
    JsonWriter writer(reply.body);
    writer.beginObject().member("reason", reason).endObject();
    return reply;
}

AppReply badRequest(const DecodingError& error) {
    AppReply reply{.status = 400};
    JsonWriter writer(reply.body);
    writer.beginObject().member("reason", describe(error)).key("error");
    input::writeJson(writer, error);
    writer.endObject();
    return reply;
}

void dropAlertWarning(std::vector<std::string>& warnings) {
    std::erase_if(warnings,
                  [](const std::string& warning) { return warning.starts_with(startWithoutAlertWarning); });
}

// Why a push to a push-to-start token of `type` starts nothing, if it does not.
std::optional<std::string> startRefusal(const ReceivedPayload& payload, const input::ActivityType& type,
                                        Date now) {
    const lifecycle::PushEvent& event = payload.push.event;
    if (event.kind != EventKind::start)
        return "an " + std::string(lifecycle::eventName(event.kind))
               + " sent to a push-to-start token starts nothing and reaches no activity";
    if (payload.push.type != &type)
        return "its attributes-type " + std::string(payload.push.type->typeName)
               + " is not the type of this push-to-start token, " + std::string(type.typeName);
    if (!payload.hasAlert)
        return "a start without \"alert\" is dropped by the phone";
    if (event.staleDate && !(*event.staleDate > now))
        return "its stale date " + event.staleDate->iso8601()
               + " has passed: an activity started stale is never shown";
    return std::nullopt;
}

// The three lines a line of a timeline leaves, moved into place (a braced list would copy each).
std::vector<DurableLine> timelineLines(std::string_view activityId, std::string line, std::string received,
                                       std::string log) {
    std::vector<DurableLine> lines;
    lines.reserve(3);
    lines.push_back({PhoneFile::timeline, activityId, std::move(line)});
    lines.push_back({PhoneFile::received, activityId, std::move(received)});
    lines.push_back({PhoneFile::log, {}, std::move(log)});
    return lines;
}

std::vector<DurableLine> logLine(std::string log) {
    std::vector<DurableLine> lines;
    lines.reserve(1);
    lines.push_back({PhoneFile::log, {}, std::move(log)});
    return lines;
}

struct StoredArrival {
    Arrival arrival;
    std::optional<std::string> updateToken;
};

StoredArrival storedArrival(std::string_view line, foundation::JsonParser& parser) {
    const auto keyed = foundation::JsonDecoder(parser.parse(line), nullptr).keyed();
    StoredArrival stored;
    stored.arrival.source = keyed.decodeString("source") == "app" ? Source::app : Source::push;
    if (stored.arrival.source == Source::app)
        stored.arrival.call = std::string(keyed.decodeString("call"));
    stored.arrival.receivedAt =
        Date::fromUnixTime(keyed.decodeDate("receivedAt").timeIntervalSinceReferenceDate() / 1000);
    if (keyed.contains("updateToken"))
        stored.updateToken = std::string(keyed.decodeString("updateToken"));
    return stored;
}

} // namespace

PhoneModel::PhoneModel(std::string bundleId, PushToStartTokens pushToStartTokens)
    : topic_(std::move(bundleId) + ".push-type.liveactivity"),
      pushToStartTokens_(std::move(pushToStartTokens)) {
}

PhoneModel::Held* PhoneModel::find(std::string_view id) {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &activities_[found->second];
}

const PhoneModel::Held* PhoneModel::find(std::string_view id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &activities_[found->second];
}

const PhoneActivity* PhoneModel::activity(std::string_view id) const {
    const Held* held = find(id);
    return held ? held->activity.get() : nullptr;
}

std::vector<const PhoneActivity*> PhoneModel::activities() const {
    std::vector<const PhoneActivity*> all;
    for (const Held& held : activities_)
        all.push_back(held.activity.get());
    return all;
}

PhoneActivity& PhoneModel::add(std::unique_ptr<PhoneActivity> activity, Date now) {
    const std::size_t index = activities_.size();
    byId_.emplace(activity->id(), index);
    if (activity->updateToken())
        byUpdateToken_.emplace(*activity->updateToken(), index);
    activities_.push_back({std::move(activity), {}, now});
    reported(activities_.back(), now);
    return *activities_.back().activity;
}

void PhoneModel::reported(Held& held, Date now) {
    held.reported = held.activity->at(now);
    held.reportedUntil = now;
}

void PhoneModel::publishPush(const PushRequest& request, Date now, const PushAnswer& answer,
                             const PhoneActivity* activity, const std::optional<ReceivedPayload>& payload,
                             const PushOutcome* outcome) {
    if (pushChangeInUse_) { // a subscriber received a push while told of one
        PhoneChange change;
        pushChange(change, request, now, answer, activity, payload, outcome);
        changes_.publish(change);
        return;
    }
    pushChangeInUse_ = true;
    try {
        pushChange(pushChange_, request, now, answer, activity, payload, outcome);
        changes_.publish(pushChange_);
    } catch (...) {
        pushChangeInUse_ = false;
        throw;
    }
    pushChangeInUse_ = false;
}

PushReceipt PhoneModel::refuse(const PushRequest& request, Date now, PushAnswer answer,
                               const PhoneActivity* activity) {
    publishPush(request, now, answer, activity, std::nullopt, nullptr);
    std::string log = pushLogLine(request, now, answer, activity, std::nullopt, nullptr, true);
    return {std::move(answer), logLine(std::move(log))};
}

PushReceipt PhoneModel::dropOutside(const PushRequest& request, Date now, const PhoneActivity* activity,
                                    PushOutcome outcome) {
    publishPush(request, now, {}, activity, std::nullopt, &outcome);
    return {{}, logLine(pushLogLine(request, now, {}, activity, std::nullopt, &outcome, true))};
}

PushReceipt PhoneModel::receivePush(const PushRequest& request, Date now) {
    const input::ActivityType* startType = nullptr;
    for (const auto& [typeName, token] : pushToStartTokens_)
        if (token == request.deviceToken)
            startType = input::activityTypeNamed(typeName);
    Held* held = nullptr;
    if (const auto found = byUpdateToken_.find(request.deviceToken);
        !startType && found != byUpdateToken_.end())
        held = &activities_[found->second];
    PhoneActivity* activity = held ? held->activity.get() : nullptr;

    if (!startType && !activity)
        return refuse(request, now, {400, "BadDeviceToken", std::nullopt}, nullptr);
    if (request.topic != topic_)
        return refuse(request, now, {400, "DeviceTokenNotForTopic", std::nullopt}, activity);
    if (activity && activity->hasEnded(now))
        return refuse(request, now, {410, "Unregistered", millisecondsSince1970(activity->endedAt())},
                      activity);

    std::optional<std::string> line = timelineLine(request.body, parser_);
    if (!line)
        return dropOutside(request, now, activity, PushOutcome::dropped("the body is not one JSON document"));
    const Arrival arrival{Source::push, {}, now};

    if (activity) {
        const ActivityEntry& entry = activity->receive(*line, arrival, parser_);
        reported(*held, now);
        publishPush(request, now, {}, activity, entry.payload, &entry.outcome);
        return {{},
                timelineLines(activity->id(), std::move(*line), receivedLine(arrival, &request, std::nullopt),
                              pushLogLine(request, now, {}, activity, entry.payload, &entry.outcome, false))};
    }

    std::optional<ReceivedPayload> payload;
    try {
        payload = readReceivedPayload(*line, startType, 0, parser_);
    } catch (const DecodingError& error) {
        return dropOutside(request, now, nullptr,
                           PushOutcome::dropped("it does not decode: " + describe(error)));
    }
    if (auto because = startRefusal(*payload, *startType, now))
        return dropOutside(request, now, nullptr,
                           PushOutcome::dropped(std::move(*because), std::move(payload->warnings)));

    const std::optional<std::string> updateToken =
        payload->inputPushToken ? std::optional(randomHexToken()) : std::nullopt;
    PhoneActivity& started = add(
        std::make_unique<PhoneActivity>(randomUuid(), *line, arrival, std::move(*payload), updateToken), now);
    const ActivityEntry& entry = started.entries().front();
    publishPush(request, now, {}, &started, entry.payload, &entry.outcome);
    return {{},
            timelineLines(started.id(), std::move(*line), receivedLine(arrival, &request, updateToken),
                          pushLogLine(request, now, {}, &started, entry.payload, &entry.outcome, false))};
}

Date PhoneModel::appTimestamp(const PhoneActivity& activity, Date now) const {
    const Date next = activity.lastAppliedTimestamp().addingTimeInterval(0.001);
    return now > next ? now : next;
}

AppReply PhoneModel::checkedOpen(std::string_view id, Date now, Held*& held) {
    held = find(id);
    if (!held)
        return reasonReply(404, "no activity has the id \"" + std::string(id) + "\"");
    if (held->activity->hasEnded(now)) {
        AppReply reply{.status = 410};
        JsonWriter writer(reply.body);
        writer.beginObject()
            .member("reason", "the activity ended at " + held->activity->endedAt().iso8601())
            .member("endedAt", held->activity->endedAt())
            .endObject();
        return reply;
    }
    return {};
}

AppReply PhoneModel::appLine(Held& held, std::string_view call, std::string line, Date now) {
    PhoneActivity& activity = *held.activity;
    const ActivityEntry& entry = activity.receive(line, {Source::app, std::string(call), now}, parser_);
    reported(held, now);
    changes_.publish(appChange(entry, activity));
    AppReply reply;
    {
        JsonWriter writer(reply.body);
        writer.beginObject().member("id", activity.id());
        writeOutcome(writer, entry.outcome);
        writeActivity(writer, &activity, now);
        writer.endObject();
    }
    reply.lines =
        timelineLines(activity.id(), std::move(line), receivedLine(entry.arrival, nullptr, std::nullopt),
                      appLogLine(entry, activity));
    return reply;
}

AppReply PhoneModel::appStart(std::string_view body, Date now) {
    AppStart start;
    try {
        start = decodeAppStart(body, parser_);
    } catch (const DecodingError& error) {
        return badRequest(error);
    }
    if (start.staleDate && !(*start.staleDate > now))
        return reasonReply(400, "staleDate " + start.staleDate->iso8601()
                                    + " has passed: an activity started stale is never shown");
    std::string line = startPayload(start, now);
    ReceivedPayload payload = readReceivedPayload(line, nullptr, 0, parser_);
    dropAlertWarning(payload.warnings);
    const std::optional<std::string> updateToken =
        start.pushToken ? std::optional(randomHexToken()) : std::nullopt;
    const Arrival arrival{Source::app, "start", now};
    PhoneActivity& started = add(
        std::make_unique<PhoneActivity>(randomUuid(), line, arrival, std::move(payload), updateToken), now);
    const ActivityEntry& entry = started.entries().front();
    changes_.publish(appChange(entry, started));

    AppReply reply;
    {
        JsonWriter writer(reply.body);
        writer.beginObject().member("id", started.id());
        writeOptionalString(writer, "pushToken", updateToken);
        writeOutcome(writer, entry.outcome);
        writeActivity(writer, &started, now);
        writer.endObject();
    }
    reply.lines = timelineLines(started.id(), std::move(line), receivedLine(arrival, nullptr, updateToken),
                                appLogLine(entry, started));
    return reply;
}

AppReply PhoneModel::appUpdate(std::string_view id, std::string_view body, Date now) {
    Held* held = nullptr;
    if (AppReply refused = checkedOpen(id, now, held); refused.status != 200)
        return refused;
    AppUpdate update;
    try {
        update = decodeAppUpdate(body, held->activity->type(), parser_);
    } catch (const DecodingError& error) {
        return badRequest(error);
    }
    return appLine(*held, "update", updatePayload(update, appTimestamp(*held->activity, now)), now);
}

AppReply PhoneModel::appEnd(std::string_view id, std::string_view body, Date now) {
    Held* held = nullptr;
    if (AppReply refused = checkedOpen(id, now, held); refused.status != 200)
        return refused;
    AppEnd end;
    try {
        end = decodeAppEnd(body, held->activity->type(), parser_);
    } catch (const DecodingError& error) {
        return badRequest(error);
    }
    return appLine(*held, "end", endPayload(end, appTimestamp(*held->activity, now)), now);
}

AppReply PhoneModel::appTap(std::string_view id, Date now, const std::function<void()>& performIntent) {
    Held* held = nullptr;
    if (AppReply refused = checkedOpen(id, now, held); refused.status != 200)
        return refused;
    const PhoneActivity& activity = *held->activity;
    if (activity.type().typeName != model::RecordingActivityAttributes::typeName)
        return reasonReply(409, "the activity is a " + std::string(activity.type().typeName)
                                    + ", which has no Stop button");
    const auto& state = activity.contentAt(now).payload->push.contentState->as<RecordingState>();
    if (state.phase != RecordingState::Phase::recording)
        return reasonReply(409, "the recording is " + std::string(foundation::rawValue(state.phase))
                                    + ", not recording: there is nothing to stop");
    performIntent();
    RecordingState stopped = state;
    stopped.phase = RecordingState::Phase::stopped;
    stopped.clockStoppedAt = now;
    const AppUpdate update{.contentState = input::AnyContentState(activity.type(), std::move(stopped))};
    return appLine(*held, "tap", updatePayload(update, appTimestamp(activity, now)), now);
}

std::string PhoneModel::activitiesJson(Date now) const {
    std::string json;
    JsonWriter writer(json);
    writer.beginObject().key("activities").beginArray();
    for (const Held& held : activities_)
        held.activity->writeJson(writer, now);
    writer.endArray().endObject();
    return json;
}

AppReply PhoneModel::activityJson(std::string_view id, Date now) const {
    const Held* held = find(id);
    if (!held)
        return reasonReply(404, "no activity has the id \"" + std::string(id) + "\"");
    AppReply reply;
    JsonWriter writer(reply.body);
    held->activity->writeJson(writer, now);
    return reply;
}

std::string PhoneModel::pushToStartTokensJson() const {
    std::string json;
    JsonWriter writer(json);
    writer.beginObject();
    for (const auto& [typeName, token] : pushToStartTokens_)
        writer.member(typeName, token);
    writer.endObject();
    return json;
}

std::optional<std::string> PhoneModel::restore(const StoredActivity& stored, Date now) {
    if (stored.timeline.empty() || stored.timeline.size() != stored.received.size())
        return "its timeline has " + std::to_string(stored.timeline.size()) + " lines and the file beside it "
               + std::to_string(stored.received.size());
    if (find(stored.id))
        return "an activity with its id is already on the phone";
    std::vector<StoredArrival> arrivals;
    try {
        for (const auto& line : stored.received)
            arrivals.push_back(storedArrival(line, parser_));
    } catch (const DecodingError& error) {
        return "a line beside its timeline does not decode: " + describe(error);
    }
    std::optional<ReceivedPayload> start;
    try {
        start = readReceivedPayload(stored.timeline.front(), nullptr, 0, parser_);
    } catch (const DecodingError& error) {
        return "its start does not decode: " + describe(error);
    }
    if (start->push.event.kind != EventKind::start)
        return "its first line is not a start";
    if (arrivals.front().arrival.source == Source::app)
        dropAlertWarning(start->warnings);
    auto activity =
        std::make_unique<PhoneActivity>(stored.id, stored.timeline.front(), arrivals.front().arrival,
                                        std::move(*start), arrivals.front().updateToken);
    for (std::size_t i = 1; i < stored.timeline.size(); ++i)
        (void)activity->receive(stored.timeline[i], arrivals[i].arrival, parser_);
    add(std::move(activity), now);
    return std::nullopt;
}

void PhoneModel::advance(Date now) {
    for (Held& held : activities_) {
        for (const lifecycle::Segment& segment : held.activity->segments()) {
            if (!(segment.from > held.reportedUntil))
                continue;
            if (segment.from > now)
                break;
            if (segment.shown == held.reported)
                continue;
            held.reported = segment.shown;
            changes_.publish(stateChange(*held.activity, segment.shown, segment.from));
        }
        if (now > held.reportedUntil)
            held.reportedUntil = now;
    }
}

std::optional<Date> PhoneModel::nextChange(Date now) const {
    std::optional<Date> earliest;
    for (const Held& held : activities_)
        if (const auto next = held.activity->nextChange(now); next && (!earliest || *next < *earliest))
            earliest = next;
    return earliest;
}

} // namespace tessary::host::phone
