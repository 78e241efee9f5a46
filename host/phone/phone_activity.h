#pragma once

#include "host/lifecycle/activity_life.h"
#include "host/phone/push_verdict.h"
#include "host/phone/received_payload.h"
#include "platform/foundation/json_writer.h"

#include <bit>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// An activity's entries, in order, in blocks that never move: the first holds 1 entry, each next one twice
// as many as the one before, up to 256 a block. An activity pushed to many times takes a block every 256
// pushes (a deque took one per push, each entry being larger than its blocks, and those allocations,
// never freed, cost glibc's malloc more than any other the phone made per push); one with a few entries
// takes no more room than it needs.
class ActivityEntries {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ActivityEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const ActivityEntry*;
        using reference = const ActivityEntry&;

        Iterator() = default;
        Iterator(const ActivityEntries* entries, std::size_t index) : entries_(entries), index_(index) {}
        reference operator*() const { return (*entries_)[index_]; }
        pointer operator->() const { return &(*entries_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

    private:
        const ActivityEntries* entries_ = nullptr;
        std::size_t index_ = 0;
    };

    ActivityEntries() = default;
    ActivityEntries(const ActivityEntries&) = delete;
    ActivityEntries& operator=(const ActivityEntries&) = delete;
    ~ActivityEntries();

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] const ActivityEntry& operator[](std::size_t index) const { return *at(index); }
    [[nodiscard]] ActivityEntry& operator[](std::size_t index) { return *at(index); }
    [[nodiscard]] const ActivityEntry& front() const { return (*this)[0]; }
    [[nodiscard]] const ActivityEntry& back() const { return (*this)[size_ - 1]; }
    [[nodiscard]] Iterator begin() const { return {this, 0}; }
    [[nodiscard]] Iterator end() const { return {this, size_}; }

    void push_back(ActivityEntry entry);

private:
    static constexpr std::size_t doublingBlocks = 8; // of 1, 2, 4, ... 128 entries: 255 in all
    static constexpr std::size_t largestBlock = 256;
    static constexpr std::size_t inDoublingBlocks = (std::size_t{1} << doublingBlocks) - 1;

    // Block `block` and the place of entry `index` in it.
    static std::pair<std::size_t, std::size_t> place(std::size_t index) {
        if (index < inDoublingBlocks) {
            const auto block = static_cast<std::size_t>(std::bit_width(index + 1) - 1);
            return {block, index + 1 - (std::size_t{1} << block)};
        }
        const std::size_t rest = index - inDoublingBlocks;
        return {doublingBlocks + rest / largestBlock, rest % largestBlock};
    }
    static std::size_t capacity(std::size_t block) {
        return block < doublingBlocks ? std::size_t{1} << block : largestBlock;
    }
    [[nodiscard]] ActivityEntry* at(std::size_t index) const {
        const auto [block, offset] = place(index);
        return blocks_[block] + offset;
    }

    std::vector<ActivityEntry*> blocks_; // raw room, entries made in it in place
    std::size_t size_ = 0;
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
    [[nodiscard]] const ActivityEntries& entries() const { return entries_; }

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
    // An activity pushed to many times never moves the entries it holds to grow.
    ActivityEntries entries_;
    std::vector<Applied> applied_;
    std::vector<lifecycle::PushEvent> appliedEvents_;
    lifecycle::PushOrder order_;
    lifecycle::ActivityLife life_;
    std::vector<lifecycle::Segment> segments_;
};

} // namespace tessary::host::phone
