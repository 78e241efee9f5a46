#pragma once

#include "platform/foundation/decoding_error.h"

#include <cstddef>
#include <memory>
#include <simdjson.h>
#include <string>
#include <string_view>

namespace tessary::foundation {

// Nesting of arrays and objects beyond this is refused, as the platform's decoder refuses it.
inline constexpr std::size_t maxJsonNestingDepth = 512;

// Parses whole JSON documents (RFC 8259, UTF-8 checked, a leading byte-order mark skipped). A parser
// keeps its buffers between documents, so a loop that reads many documents reuses one; the elements
// of a document stay valid until the same parser parses the next one.
class JsonParser {
public:
    JsonParser();

    // Throws DecodingError (dataCorrupted, empty coding path) for anything that is not one valid
    // JSON document of at most `maxJsonNestingDepth` levels.
    [[nodiscard]] simdjson::dom::element parse(std::string_view bytes) { return parse(bytes, false); }
    // The same; a string with simdjson::SIMDJSON_PADDING bytes of spare capacity is read in place.
    [[nodiscard]] simdjson::dom::element parse(const std::string& bytes) {
        return parse(bytes, bytes.capacity() - bytes.size() >= simdjson::SIMDJSON_PADDING);
    }
    [[nodiscard]] simdjson::dom::element parse(const char* bytes) { return parse(std::string_view(bytes)); }
    // The same, read in place: `bytes` are followed by simdjson::SIMDJSON_PADDING readable bytes, whatever
    // they hold.
    [[nodiscard]] simdjson::dom::element parsePadded(std::string_view bytes) { return parse(bytes, true); }

private:
    [[nodiscard]] simdjson::dom::element parse(std::string_view bytes, bool padded);
    simdjson::dom::parser parser_;
};

// One parsed document that owns its parser.
class JsonDocument {
public:
    [[nodiscard]] static JsonDocument parse(std::string_view bytes);
    [[nodiscard]] simdjson::dom::element root() const { return root_; }

private:
    JsonDocument(std::unique_ptr<JsonParser> parser, simdjson::dom::element root)
        : parser_(std::move(parser)), root_(root) {}
    std::unique_ptr<JsonParser> parser_;
    simdjson::dom::element root_;
};

} // namespace tessary::foundation
