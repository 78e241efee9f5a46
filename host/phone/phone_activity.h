#pragma once

#include "host/lifecycle/activity_life.h"
#include "host/phone/push_verdict.h"
#include "host/phone/received_payload.h"
#include "platform/foundation/json_writer.h"

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::phone {

enum class Source { push, app };

[[nodiscard]] std::string_view sourceName(Source source);

// How one line of an activity's timeline reached the phone.
struct Arrival {
    Source source = Source::push; // controls whether the line came from the push service or the app
    std::string call; // controls the app call named ("start", "update", "end", "tap"); empty for a push
    foundation::Date receivedAt; // controls the moment the phone judged it at, on its own clock
};

// One line of an activity's timeline, with what the phone made of it.
struct ActivityEntry {
    std::string line;                       // the line as the timeline holds it
    Arrival arrival;                        // how it came
    PushOutcome outcome;                    // the phone's verdict
    std::optional<ReceivedPayload> payload; // what it says; none when it does not decode
};

// One activity on the phone: its start and every later line sent to it, judged as they arrive by the
// lifecycle's order of pushes (lifecycle::PushOrder), and its life as the platform runs it
// (lifecycle::ActivityLife over the lines it applied).
class PhoneActivity {
public:
    // An activity begun by `start`, a start that decoded and that the phone accepted.
    PhoneActivity(std::string id, std::string startLine, Arrival arrival, ReceivedPayload start,
                  std::optional<std::string> updateToken);

    [[nodiscard]] const std::string& id() const { return id_; }
    [[nodiscard]] const input::ActivityType& type() const { return *type_; }
    [[nodiscard]] const input::AnyAttributes& attributes() const { return attributes_; }
    [[nodiscard]] const std::string& attributesJson() const { return attributesJson_; }
    // The token its updates are pushed to, when the app asked for one.
    [[nodiscard]] const std::optional<std::string>& updateToken() const { return updateToken_; }
    [[nodiscard]] const std::deque<ActivityEntry>& entries() const { return entries_; }

    // Judges one more line sent to the activity (a push to its update token, or an app call) and keeps
    // it. A line that does not decode is dropped: the phone never shows it.
    const ActivityEntry& receive(std::string line, Arrival arrival, foundation::JsonParser& parser);

    // What is shown at `moment`; its content indexes entries().
    [[nodiscard]] lifecycle::Shown at(foundation::Date moment) const;
    [[nodiscard]] foundation::Date startedAt() const { return life_.startedAt(); }
    [[nodiscard]] foundation::Date endedAt() const { return life_.endedAt(); }
    [[nodiscard]] foundation::Date dismissedAt() const { return life_.dismissedAt(); }
    [[nodiscard]] bool hasEnded(foundation::Date moment) const { return !(moment < life_.endedAt()); }
    // The whole life as stretches over which what is shown stays the same; content indexes entries().
    [[nodiscard]] std::span<const lifecycle::Segment> segments() const { return segments_; }
    // The first moment after `moment` at which what is shown changes: the start of a pending activity,
    // a stale date, the end (8 hours after the start at the latest), the dismissal. None once dismissed.
    [[nodiscard]] std::optional<foundation::Date> nextChange(foundation::Date moment) const;
    // The timestamp of the last line applied: an app call is ordered after it.
    [[nodiscard]] foundation::Date lastAppliedTimestamp() const { return applied_.back().timestamp; }

    // The entry whose content is in force at `moment`: the one shown, or the last one the activity had
    // when nothing is shown (its start's while pending, its final one once dismissed).
    [[nodiscard]] const ActivityEntry& contentAt(foundation::Date moment) const;
    [[nodiscard]] std::optional<foundation::Date> staleDateAt(foundation::Date moment) const;
    [[nodiscard]] std::optional<double> relevanceScoreAt(foundation::Date moment) const;

    // {"id", "attributesType", "attributes", "state", "isStale", "contentState", "staleDate",
    //  "relevanceScore", "pushToken", "startedAt", "endedAt", "dismissedAt", "nextChange"}, as at `moment`.
    void writeJson(foundation::JsonWriter& writer, foundation::Date moment) const;

private:
    // One line the life applies, with what is in force from its timestamp on.
    struct Applied {
        foundation::Date timestamp;
        std::size_t entry;                         // the line
        std::size_t contentEntry;                  // the line whose content is shown from here on
        std::optional<foundation::Date> staleDate; // the stale date in force from here on
        std::optional<double> relevanceScore;      // the relevance score in force from here on
    };
    [[nodiscard]] const Applied& appliedAt(foundation::Date moment) const;
    void apply(std::size_t entry);

    std::string id_;
    const input::ActivityType* type_;
    input::AnyAttributes attributes_;
    std::string attributesJson_;
    std::optional<std::string> updateToken_;
    // A deque: an activity pushed to many times never moves the entries it holds to grow.
    std::deque<ActivityEntry> entries_;
    std::vector<Applied> applied_;
    std::vector<lifecycle::PushEvent> appliedEvents_;
    lifecycle::PushOrder order_;
    lifecycle::ActivityLife life_;
    std::vector<lifecycle::Segment> segments_;
};

} // namespace tessary::host::phone
