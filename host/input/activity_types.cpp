#include "host/input/activity_types.h"

#include "clock/clock_context.h"
#include "host/input/decision_label.h"
#include "platform/foundation/decoding_error.h"
#include "platform/foundation/hasher.h"
#include "recording/recording_context.h"

#include <array>

namespace tessary::host::input {
namespace {

using foundation::DecodingError;

// Warnings that only one type's content state can earn.
std::vector<std::string> stateWarnings(const recording::RecordingState&) {
    return {};
}

std::vector<std::string> stateWarnings(const clock::ClockState& state) {
    if (state.endsAt && !(*state.endsAt > state.startedAt))
        return {"endsAt " + state.endsAt->iso8601() + " is not after startedAt " + state.startedAt.iso8601()
                + ", so the clock does not count down to it"};
    return {};
}

void stateDates(const recording::RecordingState& state, std::vector<NamedDate>& dates) {
    dates.push_back({"startedAt", state.startedAt});
    if (state.clockStoppedAt)
        dates.push_back({"clockStoppedAt", *state.clockStoppedAt});
}

void stateDates(const clock::ClockState& state, std::vector<NamedDate>& dates) {
    dates.push_back({"startedAt", state.startedAt});
    if (state.endsAt)
        dates.push_back({"endsAt", *state.endsAt});
    if (state.pausedAt)
        dates.push_back({"pausedAt", *state.pausedAt});
}

template <activity::ActivityAttributes A> const ActivityType& row();

// The operations of one row, each reading the records as the type the row decoded them as.
template <activity::ActivityAttributes A> struct Operations {
    using State = typename A::ContentState;
    using Context = activity::ActivityViewContext<A>;

    static Context context(const AnyAttributes& attributes, const AnyContentState& state, bool isStale) {
        return {attributes.as<A>(), state.as<State>(), isStale};
    }

    static ActivityType table() {
        return {
            .typeName = A::typeName,
            .attributesKeys = A::codingKeys,
            .contentStateKeys = State::codingKeys,
            .decodeAttributes =
                [](const foundation::JsonDecoder& decoder) {
                    return AnyAttributes(row<A>(), A::decode(decoder));
                },
            .emptyAttributes = [] { return AnyAttributes(row<A>(), A{}); },
            .decodeContentState =
                [](const foundation::JsonDecoder& decoder) {
                    return AnyContentState(row<A>(), State::decode(decoder));
                },
            .encodeAttributes = [](const AnyAttributes& attributes,
                                   foundation::JsonWriter& writer) { attributes.as<A>().encode(writer); },
            .encodeContentState = [](const AnyContentState& state,
                                     foundation::JsonWriter& writer) { state.as<State>().encode(writer); },
            .hashContentState =
                [](const AnyContentState& state) { return foundation::hashValue(state.as<State>()); },
            .equalContentStates = [](const AnyContentState& a,
                                     const AnyContentState& b) { return a.as<State>() == b.as<State>(); },
            .contentStateWarnings =
                [](const AnyContentState& state) { return stateWarnings(state.as<State>()); },
            .contentStateDates = [](const AnyContentState& state,
                                    std::vector<NamedDate>& dates) { stateDates(state.as<State>(), dates); },
            .decisionLabel =
                [](const AnyAttributes& attributes, const AnyContentState& state, bool isStale) {
                    return host::input::decisionLabel(context(attributes, state, isStale));
                },
            .views =
                [](const activity::TupleWidget& bundle, const AnyAttributes& attributes,
                   const AnyContentState& state, bool isStale) {
                    const auto* configuration = bundle.configuration(A::typeName);
                    if (!configuration)
                        throw DecodingError(DecodingError::Kind::dataCorrupted, {"attributesType"},
                                            "The extension has no widget for \"" + std::string(A::typeName)
                                                + "\".");
                    return configuration->views(
                        std::make_shared<const Context>(context(attributes, state, isStale)));
                },
        };
    }
};

template <activity::ActivityAttributes A> const ActivityType& row() {
    static const ActivityType type = Operations<A>::table();
    return type;
}

} // namespace

std::span<const ActivityType* const> activityTypes() {
    static const std::array<const ActivityType*, 2> types{&row<model::RecordingActivityAttributes>(),
                                                          &row<model::ClockActivityAttributes>()};
    return types;
}

const ActivityType* activityTypeNamed(std::string_view typeName) {
    for (const ActivityType* type : activityTypes())
        if (type->typeName == typeName)
            return type;
    return nullptr;
}

const ActivityType& activityType(std::string_view typeName, std::vector<std::string> codingPath) {
    if (const ActivityType* type = activityTypeNamed(typeName))
        return *type;
    std::string known;
    const auto types = activityTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (i > 0)
            known += i + 1 == types.size() ? " or " : ", ";
        known += "\"" + std::string(types[i]->typeName) + "\"";
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, std::move(codingPath),
                        "Unknown attributes type \"" + std::string(typeName) + "\"; expected " + known + ".");
}

bool operator==(const AnyContentState& a, const AnyContentState& b) {
    return &a.type() == &b.type() && a.type().equalContentStates(a, b);
}

std::uint64_t hashValue(const AnyContentState& state) {
    return state.type().hashContentState(state);
}

} // namespace tessary::host::input
