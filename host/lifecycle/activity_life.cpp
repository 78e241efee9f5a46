#include "host/lifecycle/activity_life.h"

#include "host/lifecycle/limits.h"

#include <algorithm>
#include <stdexcept>

namespace tessary::lifecycle {

using foundation::Date;

std::string_view stateName(ActivityState state) {
    switch (state) {
    case ActivityState::pending:
        return "pending";
    case ActivityState::active:
        return "active";
    case ActivityState::stale:
        return "stale";
    case ActivityState::ended:
        return "ended";
    case ActivityState::dismissed:
        return "dismissed";
    }
    return "pending";
}

std::string_view eventName(EventKind kind) {
    switch (kind) {
    case EventKind::start:
        return "start";
    case EventKind::update:
        return "update";
    case EventKind::end:
        return "end";
    }
    return "update";
}

std::string_view reasonText(IgnoredBecause reason) {
    switch (reason) {
    case IgnoredBecause::alreadyStarted:
        return "the activity has already started; a start push starts another activity";
    case IgnoredBecause::afterEnd:
        return "it arrives after the activity's end";
    case IgnoredBecause::afterTimeLimit:
        return "the platform ended the activity 8 hours after its start";
    case IgnoredBecause::outOfOrder:
        return "its timestamp is not later than that of the last push applied";
    }
    return "";
}

PushOrder::PushOrder(const PushEvent& start)
    : startedAt_(start.timestamp), timeLimit_(start.timestamp.addingTimeInterval(maxActiveSeconds)),
      lastApplied_(start.timestamp) {
    if (start.kind != EventKind::start)
        throw std::invalid_argument("an activity's life begins with a start push");
}

std::optional<IgnoredBecause> PushOrder::receive(const PushEvent& event) {
    if (event.kind == EventKind::start)
        return IgnoredBecause::alreadyStarted;
    if (ended_)
        return IgnoredBecause::afterEnd;
    if (pastTimeLimit_ || !(event.timestamp < timeLimit_)) {
        pastTimeLimit_ = true;
        return IgnoredBecause::afterTimeLimit;
    }
    if (!(event.timestamp > lastApplied_))
        return IgnoredBecause::outOfOrder;
    lastApplied_ = event.timestamp;
    ended_ = event.kind == EventKind::end;
    return std::nullopt;
}

ActivityLife::ActivityLife(std::span<const PushEvent> events) {
    if (events.empty())
        throw std::invalid_argument("an activity's life begins with a start push");
    PushOrder order(events.front());
    startedAt_ = order.startedAt();
    const Date timeLimit = startedAt_.addingTimeInterval(maxActiveSeconds);

    ignored_.resize(events.size());
    applied_.push_back({startedAt_, 0, events.front().staleDate});
    for (std::size_t i = 1; i < events.size(); ++i) {
        const PushEvent& event = events[i];
        ignored_[i] = order.receive(event);
        if (ignored_[i])
            continue;
        const Applied& before = applied_.back();
        const bool keepsContent = event.kind == EventKind::end && !event.carriesContent;
        applied_.push_back({event.timestamp, keepsContent ? before.content : i,
                            keepsContent && !event.staleDate ? before.staleDate : event.staleDate});
        if (event.kind == EventKind::end)
            endEvent_ = i;
    }

    endedAt_ = endEvent_ ? events[*endEvent_].timestamp : timeLimit;
    const Date latest = endedAt_.addingTimeInterval(maxLingerSeconds);
    const auto dismissal = endEvent_ ? events[*endEvent_].dismissalDate : std::nullopt;
    if (!dismissal)
        dismissedAt_ = latest;
    else if (!(*dismissal > endedAt_))
        dismissedAt_ = endedAt_;
    else
        dismissedAt_ = std::min(*dismissal, latest);
}

Shown ActivityLife::at(Date moment) const {
    if (moment < startedAt_)
        return {ActivityState::pending, false, std::nullopt};
    if (!(moment < dismissedAt_))
        return {ActivityState::dismissed, false, std::nullopt};
    // The last applied event at or before the moment; the start is at or before it.
    const auto next = std::upper_bound(applied_.begin(), applied_.end(), moment,
                                       [](Date at, const Applied& event) { return at < event.timestamp; });
    const Applied& current = *std::prev(next);
    const bool isStale = current.staleDate && !(moment < *current.staleDate);
    const ActivityState state = !(moment < endedAt_) ? ActivityState::ended
                                : isStale            ? ActivityState::stale
                                                     : ActivityState::active;
    return {state, isStale, current.content};
}

std::vector<Segment> ActivityLife::segments() const {
    // Every moment at which what is shown may change; those at which it does not are merged away.
    std::vector<Date> boundaries;
    boundaries.reserve(2 * applied_.size() + 2);
    for (const Applied& event : applied_) {
        boundaries.push_back(event.timestamp);
        if (event.staleDate && *event.staleDate > startedAt_ && *event.staleDate < dismissedAt_)
            boundaries.push_back(*event.staleDate);
    }
    boundaries.push_back(endedAt_);
    boundaries.push_back(dismissedAt_);
    std::sort(boundaries.begin(), boundaries.end(), std::less<>());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());

    std::vector<Segment> segments;
    for (const Date from : boundaries) {
        const Shown shown = at(from);
        if (!segments.empty() && segments.back().shown == shown)
            continue;
        if (!segments.empty())
            segments.back().until = from;
        segments.push_back({from, std::nullopt, shown});
    }
    return segments;
}

} // namespace tessary::lifecycle
