#pragma once

#include "platform/foundation/unicode_string.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstring>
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

namespace detail {
// Each raw text of E followed by the terminator a text's hash ends with, padded to 16 bytes, so that
// hashing a value copies one fixed block. Raw texts are short ASCII, so each is its own NFC form.
template <RawTextEnum E> struct HashedRawTexts {
    static constexpr auto blocks = [] {
        std::array<std::array<char, 16>, RawTextEnumTraits<E>::values.size()> out{};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::string_view raw = RawTextEnumTraits<E>::values[i].second;
            for (std::size_t k = 0; k < raw.size(); ++k)
                out[i][k] = raw[k];
            out[i][raw.size()] = '\xFF';
        }
        return out;
    }();
    static constexpr bool shortAscii = [] {
        for (const auto& [value, raw] : RawTextEnumTraits<E>::values) {
            if (raw.size() > 15)
                return false;
            for (const char c : raw)
                if (static_cast<unsigned char>(c) >= 0x80)
                    return false;
        }
        return true;
    }();
};
} // namespace detail

// A value hashes exactly as its raw text does, as a text.
template <RawTextEnum E> void hashRawValue(E value, Hasher& hasher) {
    using Texts = detail::HashedRawTexts<E>;
    if constexpr (Texts::shortAscii) {
        const auto& values = RawTextEnumTraits<E>::values;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i].first != value)
                continue;
            const std::size_t size = values[i].second.size() + 1;
            if (char* out = hasher.reserve(Texts::blocks[i].size())) {
                std::memcpy(out, Texts::blocks[i].data(), Texts::blocks[i].size());
                hasher.commit(size);
            } else {
                hasher.combine(std::string_view(Texts::blocks[i].data(), size));
            }
            return;
        }
    }
    UnicodeString::hashUTF8(rawValue(value), hasher);
}

} // namespace tessary::foundation
