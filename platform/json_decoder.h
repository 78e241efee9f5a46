#pragma once

#include "platform/date.h"
#include "platform/decoding_error.h"
#include "platform/raw_text_enum.h"
#include "platform/text.h"

#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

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

    [[nodiscard]] simdjson::dom::element element() const { return value_; }
    [[nodiscard]] const CodingPathLink* path() const { return path_; }

private:
    simdjson::dom::element value_;
    const CodingPathLink* path_;
};

class JsonDecoder::Keyed {
public:
    Keyed(simdjson::dom::object object, const CodingPathLink* path) : object_(object), path_(path) {}

    [[nodiscard]] bool contains(std::string_view key) const;
    // The value of the first member named `key`, if any.
    [[nodiscard]] std::optional<simdjson::dom::element> member(std::string_view key) const;

    [[nodiscard]] Text decodeText(std::string_view key) const;
    // A required JSON string, as a view into the parsed document.
    [[nodiscard]] std::string_view decodeString(std::string_view key) const;
    [[nodiscard]] Date decodeDate(std::string_view key) const;
    // A missing member or a null leaves the date absent; anything else must be a date.
    [[nodiscard]] std::optional<Date> decodeDateIfPresent(std::string_view key) const;
    [[nodiscard]] bool decodeBool(std::string_view key) const;
    // A decoder for the required member `key`; `link` must be {path(), key} and outlive the decoder.
    [[nodiscard]] JsonDecoder nested(std::string_view key, const CodingPathLink& link) const;

    template <RawTextEnum E> [[nodiscard]] E decodeRawValue(std::string_view key) const {
        const CodingPathLink link{path_, key};
        const std::string_view raw = requiredString(key, link);
        if (auto parsed = rawTextEnumFrom<E>(raw))
            return *parsed;
        throwInvalidRawValue(RawTextEnumTraits<E>::typeName, raw, link);
    }

    [[nodiscard]] simdjson::dom::object object() const { return object_; }
    [[nodiscard]] const CodingPathLink* path() const { return path_; }

private:
    [[nodiscard]] simdjson::dom::element required(std::string_view key, const CodingPathLink& link) const;
    [[nodiscard]] std::string_view requiredString(std::string_view key, const CodingPathLink& link) const;
    [[noreturn]] static void throwInvalidRawValue(std::string_view typeName, std::string_view raw,
                                                  const CodingPathLink& link);

    simdjson::dom::object object_;
    const CodingPathLink* path_;
};

} // namespace tessary::platform
