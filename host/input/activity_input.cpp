#include "host/input/activity_input.h"

#include "host/input/activity_file.h"
#include "host/input/decoded_activity.h"
#include "host/input/error_json.h"
#include "host/lifecycle/dropped_push.h"
#include "platform/foundation/json_writer.h"

#include <numeric>

namespace tessary::host::input {
namespace {

using foundation::DecodingError;
using lifecycle::ActivityState;
using lifecycle::EventKind;

std::string errorJson(const DecodingError& error) {
    std::string json;
    foundation::JsonWriter writer(json);
    writeJson(writer, error);
    return json;
}

} // namespace

ActivityInput ActivityInput::read(std::string_view bytes, const SentTo& sentTo, bool keepIgnored) {
    InputReader reader(bytes);
    return read(reader, sentTo, keepIgnored);
}

ActivityInput ActivityInput::read(InputReader& reader, const SentTo& sentTo, bool keepIgnored) {
    foundation::JsonParser parser;
    ActivityInput input;
    input.keepIgnored_ = keepIgnored;
    try {
        input.kind_ = reader.kind(parser);
    } catch (const DecodingError& error) {
        throw InputError(error, std::nullopt);
    }

    if (input.kind_ == InputKind::activityFile) {
        try {
            const auto file = ActivityFile::read(parser.parse(reader.whole()));
            auto decoded = decodeActivity(file, {.requireBothHalves = true});
            input.type_ = decoded.type;
            input.attributes_ = std::move(decoded.attributes);
            input.contentState_ = std::move(decoded.contentState);
            input.staleFlag_ = file.staleFlag;
            input.staleDate_ = file.staleDate;
            input.relevanceScore_ = file.relevanceScore;
            input.start_ = file.startedAt();
        } catch (const DecodingError& error) {
            throw InputError(error, std::nullopt);
        }
        return input;
    }

    TimelineType type(nullptr);
    if (input.kind_ == InputKind::pushPayload) {
        // A lone payload is read as a timeline of one line: its life begins with its start, unless it is
        // an update or an end sent to an activity.
        const std::string_view bytes = reader.whole();
        if (sentTo.activity || sentTo.type) {
            bool starts = false;
            try {
                starts = PushPayload::read(parser.parse(bytes)).event == EventKind::start;
            } catch (const DecodingError& error) {
                throw InputError(error, std::nullopt);
            }
            if (!starts) {
                input.readSentTo(bytes, sentTo, parser);
                return input;
            }
        }
        if (input.readLine({1, bytes}, type, parser))
            input.makeLife();
        return input;
    }
    for (auto line = reader.nextLine(); line; line = reader.nextLine())
        if (!input.readLine(*line, type, parser))
            return input;
    input.makeLife();
    return input;
}

void ActivityInput::leaveOut(std::size_t line, std::string why) {
    if (leftOut_.size() < keptLeftOut)
        leftOut_.push_back({line, std::move(why)});
    ++leftOutCount_;
}

bool ActivityInput::readLine(const TimelineLine& line, TimelineType& type, foundation::JsonParser& parser) {
    const bool first = lastLine_ == 0;
    const bool isTimeline = kind_ == InputKind::timeline;
    lastLine_ = line.number;
    std::optional<ReadPush> read;
    try {
        read.emplace(readPush(line.bytes, first, type, parser));
    } catch (const DecodingError& error) {
        if (first)
            throw InputError(error, isTimeline ? std::optional(line.number) : std::nullopt);
        leaveOut(line.number, "it does not decode: " + errorJson(error));
        return true;
    }
    return add(line.number, std::move(*read), line.bytes.size());
}

bool ActivityInput::add(std::size_t line, ReadPush read, std::size_t bytes) {
    const lifecycle::PushEvent& event = read.push.event;
    const auto dropped = lifecycle::droppedBecause(
        event, {.payloadBytes = bytes, .hasAlert = read.payload.hasAlert, .arrivedAt = event.timestamp});
    if (!dropped) {
        // An ignored push changes nothing shown: it is counted, and at most recorded without its content.
        if (!order_) {
            order_.emplace(event);
        } else if (const auto ignored = order_->receive(event)) {
            ++ignoredCount_;
            if (keepIgnored_)
                ignored_.push_back({line, event.kind, event.timestamp, *ignored});
            return true;
        }
        entries_.push_back({.line = line, .push = std::move(read.push), .error = std::nullopt});
        return true;
    }
    const std::string reason(lifecycle::reasonText(*dropped));
    if (entries_.empty()) {
        neverShown_ =
            "the phone drops its start"
            + (kind_ == InputKind::timeline ? " (line " + std::to_string(line) + ")" : std::string()) + ": "
            + reason;
        start_ = event.timestamp;
        return false;
    }
    leaveOut(line, (*dropped == lifecycle::DroppedBecause::tooLarge ? "the phone never receives this "
                                                                    : "the phone drops this ")
                       + std::string(lifecycle::eventName(event.kind)) + ": " + reason);
    return true;
}

void ActivityInput::readSentTo(std::string_view bytes, const SentTo& sentTo, foundation::JsonParser& parser) {
    std::size_t line = 1;
    const ActivityType* typeOf = sentTo.type;
    if (sentTo.activity) {
        const ActivityInput& activity = *sentTo.activity;
        start_ = activity.start_;
        if (activity.neverShown_) {
            neverShown_ = activity.neverShown_;
            return;
        }
        entries_ = activity.entries_;
        order_ = activity.order_;
        ignored_ = activity.ignored_;
        ignoredCount_ = activity.ignoredCount_;
        typeOf = entries_.front().push->type;
        line = activity.lastLine_ + 1;
    }
    lastLine_ = line;
    TimelineType type(typeOf);
    std::optional<ReadPush> read;
    try {
        read.emplace(readPush(bytes, false, type, parser));
    } catch (const DecodingError& error) {
        throw InputError(error, std::nullopt);
    }
    if (!sentTo.activity) {
        if (!read->push.contentState)
            throw InputError(DecodingError(DecodingError::Kind::keyNotFound, {"aps", "content-state"},
                                           "An end without \"content-state\" carries nothing to draw without "
                                           "its activity's start."),
                             std::nullopt);
        DecodedPush start{.event = {.kind = EventKind::start,
                                    .timestamp = read->push.event.timestamp.addingTimeInterval(-0.001)},
                          .type = read->push.type,
                          .attributes = read->push.type->emptyAttributes(),
                          .contentState = read->push.contentState};
        order_.emplace(start.event);
        entries_.push_back({.line = line, .push = std::move(start), .error = std::nullopt});
    }
    add(line, std::move(*read), bytes.size());
    makeLife();
}

void ActivityInput::makeLife() {
    std::vector<lifecycle::PushEvent> events;
    events.reserve(entries_.size());
    for (const TimelineEntry& entry : entries_)
        events.push_back(entry.push->event);
    std::vector<std::size_t> entryOf(entries_.size());
    std::iota(entryOf.begin(), entryOf.end(), std::size_t{0});
    life_ = TimelineLife{lifecycle::ActivityLife(events), std::move(entryOf)};
    start_ = life_->life.startedAt();
}

activity::ActivityViews ActivityInput::viewsOf(std::size_t event, bool isStale,
                                               const activity::TupleWidget& bundle) const {
    const DecodedPush& start = *entries_[life_->entryOf.front()].push;
    const DecodedPush& shown = *entries_[life_->entryOf[event]].push;
    return start.type->views(bundle, *start.attributes, *shown.contentState, isStale);
}

ShownActivity ActivityInput::at(foundation::Date moment, bool forceStale,
                                const activity::TupleWidget& bundle) const {
    ShownActivity shown;
    if (neverShown_) {
        shown.state = moment < start_ ? ActivityState::pending : ActivityState::dismissed;
        return shown;
    }
    if (!life_) {
        shown.isStale = forceStale || ActivityFile::staleAt(staleFlag_, staleDate_, moment);
        shown.state = shown.isStale ? ActivityState::stale : ActivityState::active;
        shown.views = type_->views(bundle, *attributes_, *contentState_, shown.isStale);
        return shown;
    }
    const lifecycle::Shown seen = life_->life.at(moment);
    shown.state = seen.state;
    if (!seen.content)
        return shown;
    shown.isStale = seen.isStale || forceStale;
    if (shown.isStale && shown.state == ActivityState::active)
        shown.state = ActivityState::stale;
    shown.line = entries_[life_->entryOf[*seen.content]].line;
    shown.views = viewsOf(*seen.content, shown.isStale, bundle);
    return shown;
}

std::optional<foundation::Date> ActivityInput::staleFrom() const {
    if (kind_ == InputKind::activityFile)
        return staleDate_;
    if (!life_)
        return std::nullopt;
    for (const lifecycle::Segment& segment : life_->life.segments())
        if (segment.shown.isStale)
            return segment.from;
    return std::nullopt;
}

std::string ActivityInput::decisionLabel(foundation::Date moment) const {
    if (kind_ != InputKind::activityFile)
        return {};
    return type_->decisionLabel(*attributes_, *contentState_,
                                ActivityFile::staleAt(staleFlag_, staleDate_, moment));
}

} // namespace tessary::host::input
