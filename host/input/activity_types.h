#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/activity/widget_bundle.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_writer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tessary::host::input {

struct ActivityType;

// A content-state date with its key.
struct NamedDate {
    std::string_view key;  // the record's key, e.g. "endsAt"
    foundation::Date date; // as the records read it: seconds since 2001
};
struct AttributesHalf;
struct ContentStateHalf;

// One decoded half of an activity — its attributes or a content state — of a type the host knows only
// at run time. An immutable shared value: copies are free. Its type's row encodes, hashes and compares
// it; code that knows the record type reads it with `as`.
template <class Half> class AnyRecord {
public:
    template <class R>
    AnyRecord(const ActivityType& type, R record)
        : type_(&type), held_(&typeid(R)), record_(std::make_shared<const R>(std::move(record))) {}

    [[nodiscard]] const ActivityType& type() const { return *type_; }

    // The record as the type it was decoded as. Throws std::bad_cast for any other type.
    template <class R> [[nodiscard]] const R& as() const {
        if (*held_ != typeid(R))
            throw std::bad_cast();
        return *static_cast<const R*>(record_.get());
    }

    // The record encoded by its own encoder.
    void encode(foundation::JsonWriter& writer) const;
    [[nodiscard]] std::string json() const;

private:
    const ActivityType* type_;
    const std::type_info* held_;
    std::shared_ptr<const void> record_;
};

using AnyAttributes = AnyRecord<AttributesHalf>;
using AnyContentState = AnyRecord<ContentStateHalf>;

// One activity type the host knows: its name, the keys of its records, and what the host does with
// them, each a function over records that this row decoded. Every dispatch on an activity's attributes
// type goes through the table of these rows (activityTypes()); a new type is one row there.
struct ActivityType {
    std::string_view typeName;                          // the "attributesType" of its activities
    std::span<const std::string_view> attributesKeys;   // the attributes' coding keys, in encoding order
    std::span<const std::string_view> contentStateKeys; // the content state's coding keys, likewise

    // Each half decoded alone, e.g. the content state of an update. Throw the decoder's DecodingError.
    AnyAttributes (*decodeAttributes)(const foundation::JsonDecoder& decoder);
    // The attributes with every field empty, for an activity whose start is not known.
    AnyAttributes (*emptyAttributes)();
    AnyContentState (*decodeContentState)(const foundation::JsonDecoder& decoder);

    void (*encodeAttributes)(const AnyAttributes& attributes, foundation::JsonWriter& writer);
    void (*encodeContentState)(const AnyContentState& state, foundation::JsonWriter& writer);
    // The record's own hash, seeded with the process seed (foundation::hashValue).
    std::uint64_t (*hashContentState)(const AnyContentState& state);
    // The record's own equality (texts under canonical equivalence).
    bool (*equalContentStates)(const AnyContentState& a, const AnyContentState& b);

    // What decodes but is likely to go wrong on a phone, one sentence each, e.g. a clock whose end
    // date is not after its start; the caller says where the content state sits.
    std::vector<std::string> (*contentStateWarnings)(const AnyContentState& state);
    // Appends the content state's dates that are present, with their keys, in encoding order: for the
    // checks of their time base (push payloads write their own moments in seconds since 1970).
    void (*contentStateDates)(const AnyContentState& state, std::vector<NamedDate>& dates);
    // One line naming the decisions the presentations show (decision_label.h).
    std::string (*decisionLabel)(const AnyAttributes& attributes, const AnyContentState& state, bool isStale);
    // The views of the bundle's widget for this type, which shares one context of the two halves.
    // Throws DecodingError when the bundle has no widget for the type.
    activity::ActivityViews (*views)(const activity::TupleWidget& bundle, const AnyAttributes& attributes,
                                     const AnyContentState& state, bool isStale);
};

// Every activity type the host knows, in the order the bundle declares its widgets.
[[nodiscard]] std::span<const ActivityType* const> activityTypes();

// The row for `typeName`, or null when the host knows no such type.
[[nodiscard]] const ActivityType* activityTypeNamed(std::string_view typeName);

// The row for `typeName`. Throws DecodingError (dataCorrupted, at `codingPath`) that names the known
// types when there is none.
[[nodiscard]] const ActivityType& activityType(std::string_view typeName,
                                               std::vector<std::string> codingPath = {"attributesType"});

// Both of a content state's own operations, through its row: states of different types are unequal.
[[nodiscard]] bool operator==(const AnyContentState& a, const AnyContentState& b);
[[nodiscard]] std::uint64_t hashValue(const AnyContentState& state);

template <class Half> void AnyRecord<Half>::encode(foundation::JsonWriter& writer) const {
    if constexpr (std::is_same_v<Half, AttributesHalf>)
        type_->encodeAttributes(*this, writer);
    else
        type_->encodeContentState(*this, writer);
}

template <class Half> std::string AnyRecord<Half>::json() const {
    return foundation::encodedJson(*this);
}

} // namespace tessary::host::input
