#pragma once

#include "host/input/activity_types.h"
#include "host/input/input_kind.h"
#include "host/input/input_reader.h"
#include "host/input/timeline.h"
#include "host/lifecycle/activity_life.h"
#include "platform/activity/widget_bundle.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::host::input {

// A failure to read an input, with the timeline line it happened on, if any.
class InputError : public foundation::DecodingError {
public:
    InputError(const foundation::DecodingError& error, std::optional<std::size_t> line)
        : DecodingError(error), line_(line) {}
    [[nodiscard]] std::optional<std::size_t> line() const { return line_; }

private:
    std::optional<std::size_t> line_;
};

// A line of a timeline that its life goes without, and why: it does not decode, or it never reaches the
// activity (lifecycle/dropped_push.h).
struct LeftOutLine {
    std::size_t line = 0; // 1-based, as in the file
    std::string why;      // e.g. "it does not decode: {...}"
};

// A push that the activity's rules ignore: its line, its moment and why, without what it carried.
struct IgnoredPush {
    std::size_t line = 0;
    lifecycle::EventKind kind = lifecycle::EventKind::update;
    foundation::Date timestamp;
    lifecycle::IgnoredBecause because = lifecycle::IgnoredBecause::outOfOrder;
};

class ActivityInput;

// How a lone update or end is drawn: after the activity it is sent to, or after a start of its own.
struct SentTo {
    // controls the activity it is sent to, a start payload or a timeline, whose lines it follows
    const ActivityInput* activity = nullptr;
    // controls, without `activity`, its type: it is drawn as if its activity had started a millisecond
    // before it with its own content and empty attributes
    const ActivityType* type = nullptr;
};

// What the phone shows of an input at one moment.
struct ShownActivity {
    lifecycle::ActivityState state = lifecycle::ActivityState::pending; // controls the surfaces shown
    bool isStale = false;                                               // controls the views' stale flag
    std::optional<std::size_t> line; // the timeline line whose content is shown; none for an activity file
    std::optional<activity::ActivityViews> views; // none when nothing is shown

    [[nodiscard]] bool showsLockScreen() const { return views.has_value(); }
    [[nodiscard]] bool showsIsland() const {
        return views
               && (state == lifecycle::ActivityState::active || state == lifecycle::ActivityState::stale);
    }
};

// One input of the tools, read whole and decoded, ready to be shown at any moment: an activity file
// (always shown, stale by its flag or stale date), or a start payload or a timeline, whose life the
// platform's rules run (host/lifecycle/).
class ActivityInput {
public:
    // Reads any of the three kinds (input_kind.h), a timeline line by line: what it keeps grows with the
    // pushes its life applies, not with its lines. Throws InputError: bytes that are none of them, an
    // activity file without both halves or whose records fail to decode, a timeline whose first line
    // fails or is not a start, a lone payload that is not a start and is not `sentTo` anything (an
    // activity is drawn from its start, which carries its attributes). Any later line that fails, or that
    // never reaches the activity, is left out of the life (leftOut()); a start the phone drops leaves
    // nothing ever shown (neverShown()). Lets the reader's own errors through.
    // `keepIgnored` keeps a record of each ignored push (ignored()); without it they are only counted, and
    // what is kept grows with the pushes applied alone.
    [[nodiscard]] static ActivityInput read(InputReader& reader, const SentTo& sentTo = {},
                                            bool keepIgnored = true);
    [[nodiscard]] static ActivityInput read(std::string_view bytes, const SentTo& sentTo = {},
                                            bool keepIgnored = true);

    [[nodiscard]] InputKind kind() const { return kind_; }
    // The moment offsets such as "+5m" count from: an activity file's content-state "startedAt", a
    // timeline's start timestamp.
    [[nodiscard]] foundation::Date start() const { return start_; }
    // An activity file's "relevanceScore", which orders it among several; none for a payload or a
    // timeline.
    [[nodiscard]] std::optional<double> relevanceScore() const { return relevanceScore_; }
    // An activity file's type; null for a payload or a timeline.
    [[nodiscard]] const ActivityType* type() const { return type_; }
    // What the phone shows at `moment`; `forceStale` sets the stale flag of whatever is shown.
    [[nodiscard]] ShownActivity at(foundation::Date moment, bool forceStale,
                                   const activity::TupleWidget& bundle) const;

    // A payload's or timeline's life and the lines it applied (its events); null and empty for an activity
    // file and for an activity the phone never shows. The pushes it ignored are ignored() (when kept).
    [[nodiscard]] const TimelineLife* life() const { return life_ ? &*life_ : nullptr; }
    [[nodiscard]] const std::deque<TimelineEntry>& entries() const { return entries_; }
    // The views of the life's event `index` with the stale flag given.
    [[nodiscard]] activity::ActivityViews viewsOf(std::size_t event, bool isStale,
                                                  const activity::TupleWidget& bundle) const;
    // An activity file's decision label (decision_label.h); empty for a payload or a timeline.
    [[nodiscard]] std::string decisionLabel(foundation::Date moment) const;

    // The first moment the content shown is stale: an activity file's stale date, or the first stretch of a
    // life whose content is stale. None when it never is.
    [[nodiscard]] std::optional<foundation::Date> staleFrom() const;

    // The pushes the activity's rules ignored, in the order of their lines, when read with `keepIgnored`;
    // how many there were in any case.
    [[nodiscard]] const std::vector<IgnoredPush>& ignored() const { return ignored_; }
    [[nodiscard]] std::size_t ignoredCount() const { return ignoredCount_; }

    // The first few lines the life goes without (keptLeftOut of them), and how many there are in all.
    static constexpr std::size_t keptLeftOut = 10;
    [[nodiscard]] const std::vector<LeftOutLine>& leftOut() const { return leftOut_; }
    [[nodiscard]] std::size_t leftOutCount() const { return leftOutCount_; }
    // Why the phone never shows the activity (its start is dropped: pending before its timestamp,
    // dismissed from then on); none when it does.
    [[nodiscard]] const std::optional<std::string>& neverShown() const { return neverShown_; }

private:
    ActivityInput() = default;
    void leaveOut(std::size_t line, std::string why);
    // Adds one read payload: kept as an entry, or left out when it never reaches the activity. False when
    // it is a start the phone drops, after which nothing more counts.
    bool add(std::size_t line, ReadPush read, std::size_t bytes);
    // Reads one line of a timeline (or a lone payload); false once nothing more counts.
    bool readLine(const TimelineLine& line, TimelineType& type, foundation::JsonParser& parser);
    void readSentTo(std::string_view bytes, const SentTo& sentTo, foundation::JsonParser& parser);
    void makeLife();

    InputKind kind_ = InputKind::activityFile;
    foundation::Date start_;
    // An activity file.
    const ActivityType* type_ = nullptr;
    std::optional<AnyAttributes> attributes_;
    std::optional<AnyContentState> contentState_;
    std::optional<bool> staleFlag_;
    std::optional<foundation::Date> staleDate_;
    std::optional<double> relevanceScore_;
    // A payload or a timeline.
    // The lines the activity applied; a deque, as a long timeline's entries are never moved to grow.
    std::deque<TimelineEntry> entries_;
    std::optional<lifecycle::PushOrder> order_; // the verdicts on the pushes as they are read
    bool keepIgnored_ = true;
    std::vector<IgnoredPush> ignored_;
    std::size_t ignoredCount_ = 0;
    std::optional<TimelineLife> life_;
    std::vector<LeftOutLine> leftOut_;
    std::size_t leftOutCount_ = 0;
    std::optional<std::string> neverShown_;
    std::size_t lastLine_ = 0; // the number of the last line read
};

} // namespace tessary::host::input
