#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/raw_text_enum.h"
#include "platform/foundation/unicode_string.h"
#include "platform/ui/app_view_fields.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tessary::model {

using foundation::Date;
using foundation::UnicodeString;

// The record of one recording live activity: attributes fixed when the host app starts it, and a
// content state that the host app replaces on every update.
struct RecordingActivityAttributes {
    static constexpr std::string_view typeName = "RecordingActivityAttributes";

    struct ContentState {
        enum class Phase { recording, interrupted, stopped, saved };

        Phase phase = Phase::recording;
        Date startedAt;
        std::optional<Date> clockStoppedAt; // when present, the elapsed time stands still here
        UnicodeString statusText;
        UnicodeString stopTitle;

        // The JSON keys, in the order the encoder writes them.
        static constexpr std::array<std::string_view, 5> codingKeys{"phase", "startedAt", "clockStoppedAt",
                                                                    "statusText", "stopTitle"};

        [[nodiscard]] static ContentState decode(const foundation::JsonDecoder& decoder);
        void encode(foundation::JsonWriter& writer) const;
        // The members the encoder writes, in its order, as the view dumps show them.
        [[nodiscard]] ui::Fields fields() const;
        // Field by field in declaration order; texts under canonical equivalence.
        friend bool operator==(const ContentState&, const ContentState&) = default;
        void hash(foundation::Hasher& hasher) const;
    };

    UnicodeString noteName;
    UnicodeString noteID; // carried, shown nowhere

    static constexpr std::array<std::string_view, 2> codingKeys{"noteName", "noteID"};

    [[nodiscard]] static RecordingActivityAttributes decode(const foundation::JsonDecoder& decoder);
    void encode(foundation::JsonWriter& writer) const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::model

template <>
struct tessary::foundation::RawTextEnumTraits<
    tessary::model::RecordingActivityAttributes::ContentState::Phase> {
    using Phase = tessary::model::RecordingActivityAttributes::ContentState::Phase;
    static constexpr std::string_view typeName = "Phase";
    static constexpr std::array<std::pair<Phase, std::string_view>, 4> values{{
        {Phase::recording, "recording"},
        {Phase::interrupted, "interrupted"},
        {Phase::stopped, "stopped"},
        {Phase::saved, "saved"},
    }};
};
