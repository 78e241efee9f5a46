#include "host/input/timeline.h"

#include <string>

namespace tessary::host::input {

using foundation::DecodingError;
using lifecycle::EventKind;

TypeNotNamed::TypeNotNamed(EventKind event)
    : DecodingError(Kind::dataCorrupted, apsPath.path(),
                    "An " + std::string(lifecycle::eventName(event))
                        + " does not say which activity type it is for, and no start names one.") {
}

const ActivityType& TimelineType::of(const PushPayload& payload) const {
    if (payload.event == EventKind::start)
        return activityType(payload.attributesType, pushAttributesTypePath.path());
    if (!type_)
        throw TypeNotNamed(payload.event);
    return *type_;
}

void TimelineType::learnFrom(const PushPayload& payload) {
    if (payload.event == EventKind::start)
        if (const ActivityType* named = activityTypeNamed(payload.attributesType))
            type_ = named;
}

DecodedPush decodePush(const PushPayload& payload, const ActivityType& type) {
    DecodedPush push{.event = payload.pushEvent(), .type = &type};
    if (payload.attributes)
        push.attributes = type.decodeAttributes(*payload.attributes);
    if (payload.contentState)
        push.contentState = type.decodeContentState(*payload.contentState);
    return push;
}

ReadPush readPush(std::string_view bytes, bool firstOfTimeline, TimelineType& type,
                  foundation::JsonParser& parser) {
    return readPush(parser.parse(bytes), firstOfTimeline, type);
}

ReadPush readPush(simdjson::dom::element document, bool firstOfTimeline, TimelineType& type) {
    PushPayload payload = PushPayload::read(document);
    if (firstOfTimeline) {
        if (payload.event != EventKind::start)
            throw DecodingError(DecodingError::Kind::dataCorrupted, {"aps", "event"},
                                "An activity's life begins with its start push, not an "
                                    + std::string(lifecycle::eventName(payload.event)) + ".");
        type.learnFrom(payload);
    }
    DecodedPush push = decodePush(payload, type.of(payload));
    return {std::move(payload), std::move(push)};
}

std::optional<TimelineLife> lifeOf(std::span<const TimelineEntry> entries) {
    if (entries.empty() || !entries.front().push || entries.front().push->event.kind != EventKind::start)
        return std::nullopt;
    std::vector<lifecycle::PushEvent> events;
    std::vector<std::size_t> entryOf;
    events.reserve(entries.size());
    entryOf.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].push)
            continue;
        events.push_back(entries[i].push->event);
        entryOf.push_back(i);
    }
    return TimelineLife{lifecycle::ActivityLife(events), std::move(entryOf)};
}

std::vector<TimelineEntry> readTimeline(std::span<const TimelineLine> lines, const ActivityType* given,
                                        bool isTimeline, foundation::JsonParser& parser) {
    std::vector<TimelineEntry> entries;
    entries.reserve(lines.size());
    TimelineType type(given);
    for (const TimelineLine& line : lines) {
        TimelineEntry& entry = entries.emplace_back();
        entry.line = line.number;
        try {
            entry.push = readPush(line.bytes, isTimeline && entries.size() == 1, type, parser).push;
        } catch (const DecodingError& error) {
            entry.error = error;
        }
    }
    return entries;
}

} // namespace tessary::host::input
