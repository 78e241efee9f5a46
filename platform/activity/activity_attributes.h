#pragma once

#include "platform/foundation/hasher.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/app_view_fields.h"

#include <concepts>
#include <string_view>

namespace tessary::activity {

// An activity's attributes type: decoded and encoded by key, naming its nested ContentState, which
// the host also decodes, compares and hashes.
template <class A>
concept ActivityAttributes = requires(const A& attributes, const typename A::ContentState& state,
                                      const foundation::JsonDecoder& decoder, foundation::JsonWriter& writer,
                                      foundation::Hasher& hasher) {
    { A::typeName } -> std::convertible_to<std::string_view>;
    { A::decode(decoder) } -> std::same_as<A>;
    attributes.encode(writer);
    { A::ContentState::decode(decoder) } -> std::same_as<typename A::ContentState>;
    state.encode(writer);
    { state == state } -> std::same_as<bool>;
    state.hash(hasher);
};

// What the host hands to a builder: one activity's attributes, its current content state, and
// whether the host considers that content out of date.
template <ActivityAttributes A> struct ActivityViewContext {
    A attributes;
    typename A::ContentState state;
    bool isStale = false;

    // attributes, state and isStale, for the dumps of views that hold a context.
    [[nodiscard]] ui::Fields fields() const {
        return {{"attributes", attributes.fields()}, {"state", state.fields()}, {"isStale", isStale}};
    }
};

} // namespace tessary::activity
