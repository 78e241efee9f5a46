#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/decoding_error.h"
#include "platform/foundation/raw_text_enum.h"
#include "platform/foundation/unicode_string.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <simdjson.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundation {

// Whether two member names are the same bytes, without a call for the short names records use: two
// overlapping loads cover 4 to 16 bytes, and up to 3 are compared one by one.
[[gnu::always_inline]] inline bool sameMemberName(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    if (a.data() == b.data())
        return true;
    const auto load8 = [](const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    };
    const auto load4 = [](const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    };
    if (size >= 8 && size <= 16)
        return load8(a.data()) == load8(b.data()) && load8(a.data() + size - 8) == load8(b.data() + size - 8);
    if (size >= 4 && size < 8)
        return load4(a.data()) == load4(b.data()) && load4(a.data() + size - 4) == load4(b.data() + size - 4);
    if (size < 4)
        return size == 0 || (a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1]);
    return a == b;
}

// One step of a coding path, kept on the stack while decoding descends; it is turned into strings
// only when an error is raised.
struct CodingPathLink {
    const CodingPathLink* parent = nullptr;
    std::string_view key;
    [[nodiscard]] std::vector<std::string> path() const;
};

// A JSON value being decoded, with the coding path that leads to it. Behaves as the platform's
// decoder does: a member name used twice counts at its first occurrence, a date is a finite JSON
// number, and every failure throws a DecodingError of the platform's kind with its coding path.
class JsonDecoder {
public:
    JsonDecoder(simdjson::dom::element value, const CodingPathLink* path) : value_(value), path_(path) {}

    class Keyed;
    // The value as a keyed container; a value that is not an object is a type mismatch (null: value
    // not found).
    [[nodiscard]] Keyed keyed() const;
    // The same, with the first member of each name in `keys` found in one pass over the object, so
    // that a decoder reading all of them scans the object once. `keys` must outlive the container.
    [[nodiscard]] Keyed keyed(std::span<const std::string_view> keys) const;

    [[nodiscard]] simdjson::dom::element element() const { return value_; }
    [[nodiscard]] const CodingPathLink* path() const { return path_; }

private:
    simdjson::dom::element value_;
    const CodingPathLink* path_;
};

class JsonDecoder::Keyed {
public:
    Keyed(simdjson::dom::object object, const CodingPathLink* path) : object_(object), path_(path) {}
    Keyed(simdjson::dom::object object, const CodingPathLink* path, std::span<const std::string_view> keys);

    static constexpr std::size_t maxIndexedKeys = 8;

    [[nodiscard]] bool contains(std::string_view key) const { return member(key).has_value(); }
    // The value of the first member named `key`, if any.
    [[nodiscard]] std::optional<simdjson::dom::element> member(std::string_view key) const {
        // Records look their keys up by the very literals they indexed them with.
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i].data() == key.data() && keys_[i].size() == key.size())
                return indexed(i);
        return memberByName(key);
    }

    [[nodiscard]] UnicodeString decodeText(std::string_view key) const {
        return UnicodeString(decodeString(key));
    }
    // A required JSON string, as a view into the parsed document.
    [[nodiscard]] std::string_view decodeString(std::string_view key) const {
        const simdjson::dom::element value = required(key);
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            throwMismatch("String", value, key);
        return text;
    }
    [[nodiscard]] Date decodeDate(std::string_view key) const { return dateFrom(required(key), key); }
    // A missing member or a null leaves the date absent; anything else must be a date.
    [[nodiscard]] std::optional<Date> decodeDateIfPresent(std::string_view key) const {
        const auto value = member(key);
        if (!value || value->is_null())
            return std::nullopt;
        return dateFrom(*value, key);
    }
    [[nodiscard]] bool decodeBool(std::string_view key) const;
    // A decoder for the required member `key`; `link` must be {path(), key} and outlive the decoder.
    [[nodiscard]] JsonDecoder nested(std::string_view key, const CodingPathLink& link) const;

    template <RawTextEnum E> [[nodiscard]] E decodeRawValue(std::string_view key) const {
        const std::string_view raw = decodeString(key);
        if (auto parsed = rawTextEnumFrom<E>(raw))
            return *parsed;
        throwInvalidRawValue(RawTextEnumTraits<E>::typeName, raw, key);
    }

    [[nodiscard]] simdjson::dom::object object() const { return object_; }
    [[nodiscard]] const CodingPathLink* path() const { return path_; }

private:
    [[nodiscard]] std::optional<simdjson::dom::element> indexed(std::size_t i) const {
        if (foundMask_ & (std::uint32_t{1} << i))
            return found_[i];
        return std::nullopt;
    }
    [[nodiscard]] std::optional<simdjson::dom::element> memberByName(std::string_view key) const;
    [[nodiscard]] simdjson::dom::element required(std::string_view key) const {
        if (const auto value = member(key))
            return *value;
        throwKeyNotFound(key);
    }
    [[nodiscard]] Date dateFrom(simdjson::dom::element value, std::string_view key) const {
        switch (value.type()) {
        case simdjson::dom::element_type::INT64:
            return Date(static_cast<double>(value.get_int64().value_unsafe()));
        case simdjson::dom::element_type::UINT64:
            return Date(static_cast<double>(value.get_uint64().value_unsafe()));
        case simdjson::dom::element_type::DOUBLE:
            return Date(value.get_double().value_unsafe());
        default:
            throwMismatch("Double", value, key);
        }
    }
    [[noreturn]] void throwKeyNotFound(std::string_view key) const;
    [[noreturn]] void throwMismatch(std::string_view expected, simdjson::dom::element value,
                                    std::string_view key) const;
    [[noreturn]] void throwInvalidRawValue(std::string_view typeName, std::string_view raw,
                                           std::string_view key) const;

    simdjson::dom::object object_;
    const CodingPathLink* path_;
    std::span<const std::string_view> keys_;
    std::array<simdjson::dom::element, maxIndexedKeys> found_{};
    std::uint32_t foundMask_ = 0;
};

} // namespace tessary::foundation
