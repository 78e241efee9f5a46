#pragma once

#include "host/lifecycle/activity_state.h"
#include "host/lifecycle/push_event.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::lifecycle {

// Why the platform ignores a push it receives.
enum class IgnoredBecause {
    alreadyStarted, // a second start: it would start another activity, not change this one
    afterEnd,       // it arrived after the activity's end push
    afterTimeLimit, // its timestamp, or that of a push before it, is at or after the platform ended the
                    // activity, 8 hours after its start
    outOfOrder,     // its timestamp is not later than that of the last push applied
};

[[nodiscard]] std::string_view reasonText(IgnoredBecause reason);

// The platform's verdict on each push of one activity as it arrives: applied or ignored, and why.
// A verdict depends only on the pushes before it, so a long timeline is judged in one pass. Once a push
// shows that the 8 hours have passed, the activity has ended: every later push is ignored, even one
// whose own timestamp is earlier.
class PushOrder {
public:
    // Throws std::invalid_argument when `start` is not a start.
    explicit PushOrder(const PushEvent& start);

    // Why the platform ignores `event`, or none when it applies it (and then counts it as the last one
    // applied).
    [[nodiscard]] std::optional<IgnoredBecause> receive(const PushEvent& event);

    [[nodiscard]] foundation::Date startedAt() const { return startedAt_; }
    // Whether an end push was applied.
    [[nodiscard]] bool ended() const { return ended_; }

private:
    foundation::Date startedAt_;
    foundation::Date timeLimit_;
    foundation::Date lastApplied_;
    bool ended_ = false;
    bool pastTimeLimit_ = false; // a push was stamped at or after the time limit
};

// What the phone shows of the activity at one moment.
struct Shown {
    ActivityState state = ActivityState::pending; // controls which surfaces show the activity
    bool isStale = false;                         // controls the stale flag the views are handed
    std::optional<std::size_t> content;           // controls whose content is drawn: an event's index

    [[nodiscard]] bool showsLockScreen() const {
        return state == ActivityState::active || state == ActivityState::stale
               || state == ActivityState::ended;
    }
    [[nodiscard]] bool showsIsland() const {
        return state == ActivityState::active || state == ActivityState::stale;
    }
    friend bool operator==(const Shown&, const Shown&) = default;
};

// A stretch of the activity's life over which what is shown stays the same, apart from timer texts.
struct Segment {
    foundation::Date from;                 // controls the first instant of the stretch
    std::optional<foundation::Date> until; // controls the first instant after it; none for the last
    Shown shown;                           // controls what is shown throughout
    friend bool operator==(const Segment&, const Segment&) = default;
};

// The life of one activity as the platform runs it, from the pushes it received in the order they
// were sent (the first one its start):
// - events apply in the order of their timestamps: one not later than the last applied is ignored,
//   and so is every event after the activity ended, by its end push or by a push stamped at or after
//   its 8 hours;
// - the content shown at T is that of the last applied event at or before T that carries content
//   (an end without content keeps what was shown); it is stale from the stale date of that event on
//   (an end without content and without a stale date keeps the one before);
// - the activity ends at its end push, or 8 hours after its start, whichever comes first; it leaves
//   the Dynamic Island at once and the lock screen when dismissed: 4 hours after the end, at the end
//   if the end push's dismissal date is not after it, otherwise at the earlier of the two.
class ActivityLife {
public:
    // Throws std::invalid_argument when `events` is empty or does not begin with a start.
    explicit ActivityLife(std::span<const PushEvent> events);

    [[nodiscard]] foundation::Date startedAt() const { return startedAt_; }
    [[nodiscard]] foundation::Date endedAt() const { return endedAt_; }
    [[nodiscard]] foundation::Date dismissedAt() const { return dismissedAt_; }
    // The end push that ended the activity, or none when the platform ended it at its time limit.
    [[nodiscard]] std::optional<std::size_t> endEvent() const { return endEvent_; }

    // Why event `index` is ignored, or none when it applies.
    [[nodiscard]] std::optional<IgnoredBecause> ignored(std::size_t index) const {
        return ignored_.at(index);
    }

    // What is shown at `moment`. Takes logarithmic time in the number of applied events.
    [[nodiscard]] Shown at(foundation::Date moment) const;

    // The whole life from the start on, as consecutive stretches; the last one, dismissed, has no end.
    [[nodiscard]] std::vector<Segment> segments() const;

private:
    struct Applied {
        foundation::Date timestamp;
        std::size_t content;                       // the event whose content is shown from here on
        std::optional<foundation::Date> staleDate; // the stale date in force from here on
    };

    std::vector<Applied> applied_; // in increasing timestamp order
    std::vector<std::optional<IgnoredBecause>> ignored_;
    foundation::Date startedAt_, endedAt_, dismissedAt_;
    std::optional<std::size_t> endEvent_;
};

} // namespace tessary::lifecycle
