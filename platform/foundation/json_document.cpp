#include "platform/foundation/json_document.h"

#include <optional>
#include <string>

namespace tessary::foundation {
namespace {

// Whether an integer literal (an optional minus, then digits without a leading zero) lies outside
// both 64-bit ranges: below -9223372036854775808, or above 18446744073709551615.
bool outside64Bits(std::string_view literal) {
    const bool negative = literal.starts_with('-');
    const std::string_view digits = literal.substr(negative ? 1 : 0);
    if (digits.empty() || digits.front() == '0')
        return false; // malformed, or zero: the parser's own error stands
    const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
    // Digit strings of one length compare as their numbers do.
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// The document with ".0" put after every integer literal outside 64 bits, or nothing when it
// has none. The DOM parser refuses such integers, where the platform's decoder reads them as doubles.
std::optional<std::string> withLongIntegersAsDoubles(std::string_view bytes) {
    std::string out;
    bool changed = false;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '"') {
            for (++i; i < bytes.size() && bytes[i] != '"'; ++i)
                if (bytes[i] == '\\')
                    ++i;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (bytes[i] == '-')
            ++i;
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
        const bool fractionOrExponent =
            i < bytes.size() && (bytes[i] == '.' || bytes[i] == 'e' || bytes[i] == 'E');
        if (!fractionOrExponent && outside64Bits(bytes.substr(start, i - start))) {
            out.append(bytes.substr(copied, i - copied));
            out.append(".0");
            copied = i;
            changed = true;
        }
        while (i < bytes.size()
               && (bytes[i] == '.' || bytes[i] == 'e' || bytes[i] == 'E' || bytes[i] == '+' || bytes[i] == '-'
                   || (bytes[i] >= '0' && bytes[i] <= '9')))
            ++i;
    }
    if (!changed)
        return std::nullopt;
    out.append(bytes.substr(copied));
    return out;
}

} // namespace

JsonParser::JsonParser() {
    if (parser_.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, maxJsonNestingDepth) != simdjson::SUCCESS)
        throw std::bad_alloc();
}

simdjson::dom::element JsonParser::parse(std::string_view bytes, bool padded) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    simdjson::dom::element root;
    const simdjson::error_code error = parser_.parse(bytes.data(), bytes.size(), !padded).get(root);
    if (error == simdjson::SUCCESS)
        return root;
    if (error == simdjson::NUMBER_ERROR) {
        if (const auto rewritten = withLongIntegersAsDoubles(bytes);
            rewritten && parser_.parse(rewritten->data(), rewritten->size()).get(root) == simdjson::SUCCESS)
            return root;
    }
    std::string description = "The given data was not valid JSON: ";
    switch (error) {
    case simdjson::DEPTH_ERROR:
        description +=
            "nested more deeply than " + std::to_string(maxJsonNestingDepth) + " arrays and objects.";
        break;
    case simdjson::NUMBER_ERROR:
        description += "a number is malformed or does not fit in a double.";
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

} // namespace tessary::foundation
