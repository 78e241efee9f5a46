#pragma once

#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::model::testing {

// Decodes `json` as a T whose coding paths start at `half`, as in an activity file.
template <class T> [[nodiscard]] T decoded(std::string_view json, std::string_view half = "contentState") {
    const auto document = foundation::JsonDocument::parse(json);
    const foundation::CodingPathLink top{nullptr, half};
    return T::decode(foundation::JsonDecoder(document.root(), &top));
}

// The error of decoding `json` as a T, or none.
template <class T>
[[nodiscard]] std::optional<foundation::DecodingError> decodingError(std::string_view json,
                                                                     std::string_view half = "contentState") {
    try {
        (void)decoded<T>(json, half);
    } catch (const foundation::DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

template <class T> [[nodiscard]] T roundTripped(const T& value) {
    return decoded<T>(foundation::encodedJson(value));
}

// A content-state decoding failure: the JSON, and the kind and coding path it must fail with.
struct FailureCase {
    const char* name;
    std::string json;
    foundation::DecodingError::Kind kind;
    std::vector<std::string> path;
};

} // namespace tessary::model::testing
