#pragma once

#include "platform/foundation/unicode_string.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessary::foundation {

// An enumeration whose values carry a raw text; only the raw text crosses the boundary (JSON, hash).
// A specialisation lists the values in declaration order beside their raw texts:
//   template <> struct RawTextEnumTraits<Phase> {
//       static constexpr std::string_view typeName = "Phase";
//       static constexpr std::array<std::pair<Phase, std::string_view>, 4> values{...};
//   };
template <class E> struct RawTextEnumTraits;

template <class E>
concept RawTextEnum = std::is_enum_v<E> && requires {
    { RawTextEnumTraits<E>::typeName } -> std::convertible_to<std::string_view>;
    RawTextEnumTraits<E>::values;
};

template <RawTextEnum E> [[nodiscard]] constexpr std::string_view rawValue(E value) {
    for (const auto& [candidate, raw] : RawTextEnumTraits<E>::values)
        if (candidate == value)
            return raw;
    return {};
}

// The value whose raw text is exactly `raw` (case-sensitive, no trimming), or none.
template <RawTextEnum E> [[nodiscard]] constexpr std::optional<E> rawTextEnumFrom(std::string_view raw) {
    for (const auto& [candidate, text] : RawTextEnumTraits<E>::values)
        if (text == raw)
            return candidate;
    return std::nullopt;
}

// The normal-form digest of the value's raw text, as a text holding it has; worked out once per value.
template <RawTextEnum E> [[nodiscard]] std::uint64_t rawValueDigest(E value) {
    const auto& values = RawTextEnumTraits<E>::values;
    static const auto digests = [] {
        std::array<std::uint64_t, RawTextEnumTraits<E>::values.size()> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = UnicodeString::normalDigest(RawTextEnumTraits<E>::values[i].second);
        return out;
    }();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].first == value)
            return digests[i];
    return UnicodeString::normalDigest(rawValue(value));
}

// A value hashes exactly as its raw text does, as a text.
template <RawTextEnum E> void hashRawValue(E value, Hasher& hasher) {
    hasher.combineWord(rawValueDigest(value));
}

} // namespace tessary::foundation
