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

// The record of one clock live activity (a timer, stopwatch or pomodoro of a note). The record does
// not tie its fields together: a finished clock may still carry `endsAt` or `pausedAt`.
struct ClockActivityAttributes {
    static constexpr std::string_view typeName = "ClockActivityAttributes";

    struct ContentState {
        enum class Mode { timer, stopwatch, pomodoro };
        enum class RunState { running, paused, finished };

        Mode mode = Mode::timer;
        RunState runState = RunState::running;
        Date startedAt;
        std::optional<Date> endsAt;   // counted down to when later than startedAt
        std::optional<Date> pausedAt; // the shown time stands still here
        UnicodeString title;
        UnicodeString detail;
        UnicodeString finishedText;

        // The JSON keys, in the order the encoder writes them.
        static constexpr std::array<std::string_view, 8> codingKeys{
            "mode", "runState", "startedAt", "endsAt", "pausedAt", "title", "detail", "finishedText"};

        [[nodiscard]] static ContentState decode(const foundation::JsonDecoder& decoder);
        void encode(foundation::JsonWriter& writer) const;
        // The members the encoder writes, in its order, as the view dumps show them.
        [[nodiscard]] ui::Fields fields() const;
        friend bool operator==(const ContentState&, const ContentState&) = default;
        void hash(foundation::Hasher& hasher) const;
    };

    UnicodeString noteName; // carried, shown nowhere by the clock views

    static constexpr std::array<std::string_view, 1> codingKeys{"noteName"};

    [[nodiscard]] static ClockActivityAttributes decode(const foundation::JsonDecoder& decoder);
    void encode(foundation::JsonWriter& writer) const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::model

template <>
struct tessary::foundation::RawTextEnumTraits<tessary::model::ClockActivityAttributes::ContentState::Mode> {
    using Mode = tessary::model::ClockActivityAttributes::ContentState::Mode;
    static constexpr std::string_view typeName = "Mode";
    static constexpr std::array<std::pair<Mode, std::string_view>, 3> values{{
        {Mode::timer, "timer"},
        {Mode::stopwatch, "stopwatch"},
        {Mode::pomodoro, "pomodoro"},
    }};
};

template <>
struct tessary::foundation::RawTextEnumTraits<
    tessary::model::ClockActivityAttributes::ContentState::RunState> {
    using RunState = tessary::model::ClockActivityAttributes::ContentState::RunState;
    static constexpr std::string_view typeName = "RunState";
    static constexpr std::array<std::pair<RunState, std::string_view>, 3> values{{
        {RunState::running, "running"},
        {RunState::paused, "paused"},
        {RunState::finished, "finished"},
    }};
};
