#include "host/phone/phone_activity.h"

#include <algorithm>
#include <memory>

namespace tessary::host::phone {

using foundation::Date;
using lifecycle::EventKind;

std::string_view sourceName(Source source) {
    return source == Source::app ? "app" : "push";
}

std::string_view verdictName(Verdict verdict) {
    switch (verdict) {
    case Verdict::applied:
        return "applied";
    case Verdict::ignored:
        return "ignored";
    case Verdict::dropped:
        return "dropped";
    }
    return "applied";
}

ActivityEntries::~ActivityEntries() {
    std::allocator<ActivityEntry> allocator;
    for (std::size_t i = 0; i < size_; ++i)
        std::destroy_at(at(i));
    for (std::size_t block = 0; block < blocks_.size(); ++block)
        allocator.deallocate(blocks_[block], capacity(block));
}

void ActivityEntries::push_back(ActivityEntry entry) {
    const auto [block, offset] = place(size_);
    if (block == blocks_.size()) {
        blocks_.reserve(block + 1);
        blocks_.push_back(std::allocator<ActivityEntry>().allocate(capacity(block)));
    }
    std::construct_at(blocks_[block] + offset, std::move(entry));
    ++size_;
}

PhoneActivity::PhoneActivity(std::string id, std::string startLine, Arrival arrival, ReceivedPayload start,
                             std::optional<std::string> updateToken)
    : id_(std::move(id)), type_(start.push.type), attributes_(start.push.attributes.value()),
      attributesJson_(attributes_.json()), updateToken_(std::move(updateToken)), order_(start.push.event),
      life_(std::span(&start.push.event, 1)) {
    PushOutcome outcome{.warnings = std::move(start.warnings)};
    entries_.push_back({std::move(startLine), std::move(arrival), std::move(outcome), std::move(start)});
    apply(0);
}

const ActivityEntry& PhoneActivity::receive(std::string line, Arrival arrival,
                                            foundation::JsonParser& parser) {
    ActivityEntry entry{.line = std::move(line), .arrival = std::move(arrival)};
    try {
        entry.payload = readReceivedPayload(entry.line, type_, attributesJson_.size(), parser);
        entry.outcome.warnings = std::move(entry.payload->warnings);
        if (const auto ignored = order_.receive(entry.payload->push.event)) {
            entry.outcome.verdict = Verdict::ignored;
            entry.outcome.ignoredBecause = ignored;
            entry.outcome.because = std::string(lifecycle::reasonText(*ignored));
        }
    } catch (const foundation::DecodingError& error) {
        entry.outcome = PushOutcome::dropped("it does not decode: " + describe(error));
    }
    entries_.push_back(std::move(entry));
    if (entries_.back().outcome.verdict == Verdict::applied)
        apply(entries_.size() - 1);
    return entries_.back();
}

void PhoneActivity::apply(std::size_t entry) {
    const ReceivedPayload& payload = *entries_[entry].payload;
    const lifecycle::PushEvent& event = payload.push.event;
    // What an end without content keeps, as lifecycle::ActivityLife keeps it.
    const bool keepsContent = event.kind == EventKind::end && !event.carriesContent;
    const Applied* before = applied_.empty() ? nullptr : &applied_.back();
    Applied applied{
        .timestamp = event.timestamp,
        .entry = entry,
        .contentEntry = keepsContent && before ? before->contentEntry : entry,
        .staleDate = keepsContent && !event.staleDate && before ? before->staleDate : event.staleDate,
        .relevanceScore = payload.relevanceScore || !before ? payload.relevanceScore : before->relevanceScore,
    };
    applied_.push_back(applied);
    appliedEvents_.push_back(event);
    // Rebuilt whole: a life is judged in one pass, and an activity applies a few pushes a minute at most.
    life_ = lifecycle::ActivityLife(appliedEvents_);
    segments_ = life_.segments();
    for (lifecycle::Segment& segment : segments_)
        if (segment.shown.content)
            segment.shown.content = applied_[*segment.shown.content].entry;
}

lifecycle::Shown PhoneActivity::at(Date moment) const {
    lifecycle::Shown shown = life_.at(moment);
    if (shown.content)
        shown.content = applied_[*shown.content].entry;
    return shown;
}

std::optional<Date> PhoneActivity::nextChange(Date moment) const {
    for (const lifecycle::Segment& segment : segments_)
        if (segment.from > moment)
            return segment.from;
    return std::nullopt;
}

const PhoneActivity::Applied& PhoneActivity::appliedAt(Date moment) const {
    const auto next =
        std::upper_bound(applied_.begin(), applied_.end(), moment,
                         [](Date at, const Applied& applied) { return at < applied.timestamp; });
    return next == applied_.begin() ? applied_.front() : *std::prev(next);
}

const ActivityEntry& PhoneActivity::contentAt(Date moment) const {
    const lifecycle::Shown shown = at(moment);
    return entries_[shown.content ? *shown.content : appliedAt(moment).contentEntry];
}

std::optional<Date> PhoneActivity::staleDateAt(Date moment) const {
    return appliedAt(moment).staleDate;
}

std::optional<double> PhoneActivity::relevanceScoreAt(Date moment) const {
    return appliedAt(moment).relevanceScore;
}

void PhoneActivity::writeJson(foundation::JsonWriter& writer, Date moment) const {
    const lifecycle::Shown shown = at(moment);
    writer.beginObject()
        .member("id", id_)
        .member("attributesType", type_->typeName)
        .key("attributes")
        .raw(attributesJson_)
        .member("state", lifecycle::stateName(shown.state))
        .member("isStale", shown.isStale)
        .key("contentState");
    if (const auto& content = contentAt(moment).payload->push.contentState)
        content->encode(writer);
    else
        writer.null();
    writer.key("staleDate");
    if (const auto staleDate = staleDateAt(moment))
        writer.value(*staleDate);
    else
        writer.null();
    writer.key("relevanceScore");
    if (const auto score = relevanceScoreAt(moment))
        writer.value(*score);
    else
        writer.null();
    writer.key("pushToken");
    if (updateToken_)
        writer.string(*updateToken_);
    else
        writer.null();
    writer.member("startedAt", startedAt());
    if (hasEnded(moment))
        writer.member("endedAt", endedAt()).member("dismissedAt", dismissedAt());
    writer.key("nextChange");
    if (const auto next = nextChange(moment))
        writer.value(*next);
    else
        writer.null();
    writer.endObject();
}

} // namespace tessary::host::phone
