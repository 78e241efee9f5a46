#include "platform/json_document.h"

#include <string>

namespace tessary::platform {

JsonParser::JsonParser() {
    if (parser_.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, maxJsonNestingDepth) != simdjson::SUCCESS)
        throw std::bad_alloc();
}

simdjson::dom::element JsonParser::parse(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    simdjson::dom::element root;
    const simdjson::error_code error = parser_.parse(bytes.data(), bytes.size()).get(root);
    if (error == simdjson::SUCCESS)
        return root;
    std::string description = "The given data was not valid JSON: ";
    switch (error) {
    case simdjson::DEPTH_ERROR:
        description +=
            "nested more deeply than " + std::to_string(maxJsonNestingDepth) + " arrays and objects.";
        break;
    case simdjson::EMPTY:
        description += "the document is empty.";
        break;
    default:
        description += std::string(simdjson::error_message(error));
        break;
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, std::move(description));
}

JsonDocument JsonDocument::parse(std::string_view bytes) {
    auto parser = std::make_unique<JsonParser>();
    const simdjson::dom::element root = parser->parse(bytes);
    return JsonDocument(std::move(parser), root);
}

} // namespace tessary::platform
