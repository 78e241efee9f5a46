#pragma once

#include "host/input/activity_types.h"
#include "host/input/input_kind.h"
#include "host/input/timeline.h"
#include "host/lifecycle/activity_life.h"
#include "platform/activity/widget_bundle.h"

#include <cstddef>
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
    // Reads any of the three kinds (input_kind.h). Throws InputError: bytes that are none of them, an
    // activity file without both halves or whose records fail to decode, a timeline with any line that
    // fails (the first such line), a lone payload that is not a start (an activity is drawn from its
    // start, which carries its attributes).
    [[nodiscard]] static ActivityInput read(std::string_view bytes);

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

    // A payload's or timeline's life and its lines; null and empty for an activity file.
    [[nodiscard]] const TimelineLife* life() const { return life_ ? &*life_ : nullptr; }
    [[nodiscard]] const std::vector<TimelineEntry>& entries() const { return entries_; }
    // The views of the life's event `index` with the stale flag given.
    [[nodiscard]] activity::ActivityViews viewsOf(std::size_t event, bool isStale,
                                                  const activity::TupleWidget& bundle) const;
    // An activity file's decision label (decision_label.h); empty for a payload or a timeline.
    [[nodiscard]] std::string decisionLabel(foundation::Date moment) const;

private:
    ActivityInput() = default;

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
    std::vector<TimelineEntry> entries_;
    std::optional<TimelineLife> life_;
};

} // namespace tessary::host::input
