#include "platform/json_decoder.h"

#include <algorithm>

namespace tessary::platform {
namespace {

using Kind = DecodingError::Kind;

std::string_view foundDescription(simdjson::dom::element_type type) {
    switch (type) {
    case simdjson::dom::element_type::ARRAY:
        return "an array";
    case simdjson::dom::element_type::OBJECT:
        return "a dictionary";
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64:
    case simdjson::dom::element_type::DOUBLE:
        return "a number";
    case simdjson::dom::element_type::STRING:
        return "a string";
    case simdjson::dom::element_type::BOOL:
        return "a bool";
    case simdjson::dom::element_type::NULL_VALUE:
        return "a null value";
    }
    return "an unknown value";
}

std::vector<std::string> pathOf(const CodingPathLink* link) {
    return link ? link->path() : std::vector<std::string>{};
}

[[noreturn]] void throwMismatch(std::string_view expected, simdjson::dom::element value,
                                const CodingPathLink* link) {
    if (value.is_null())
        throw DecodingError(Kind::valueNotFound, pathOf(link),
                            "Expected " + std::string(expected) + " value but found null instead.");
    throw DecodingError(Kind::typeMismatch, pathOf(link),
                        "Expected to decode " + std::string(expected) + " but found "
                            + std::string(foundDescription(value.type())) + " instead.");
}

} // namespace

std::vector<std::string> CodingPathLink::path() const {
    std::vector<std::string> keys;
    for (const CodingPathLink* link = this; link; link = link->parent)
        keys.emplace_back(link->key);
    std::ranges::reverse(keys);
    return keys;
}

JsonDecoder::Keyed JsonDecoder::keyed() const {
    simdjson::dom::object object;
    if (value_.get_object().get(object) != simdjson::SUCCESS) {
        if (value_.is_null())
            throw DecodingError(Kind::valueNotFound, pathOf(path_),
                                "Cannot get keyed decoding container -- found null value instead.");
        throwMismatch("Dictionary<String, Any>", value_, path_);
    }
    return Keyed(object, path_);
}

std::optional<simdjson::dom::element> JsonDecoder::Keyed::member(std::string_view key) const {
    // The first occurrence of a name counts, as with the platform's decoder.
    for (const auto field : object_)
        if (field.key == key)
            return field.value;
    return std::nullopt;
}

bool JsonDecoder::Keyed::contains(std::string_view key) const {
    return member(key).has_value();
}

simdjson::dom::element JsonDecoder::Keyed::required(std::string_view key, const CodingPathLink& link) const {
    if (auto value = member(key))
        return *value;
    throw DecodingError(Kind::keyNotFound, link.path(),
                        "No value associated with key \"" + std::string(key) + "\".");
}

std::string_view JsonDecoder::Keyed::requiredString(std::string_view key, const CodingPathLink& link) const {
    const simdjson::dom::element value = required(key, link);
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        throwMismatch("String", value, &link);
    return text;
}

Text JsonDecoder::Keyed::decodeText(std::string_view key) const {
    return Text(decodeString(key));
}

std::string_view JsonDecoder::Keyed::decodeString(std::string_view key) const {
    const CodingPathLink link{path_, key};
    return requiredString(key, link);
}

namespace {
Date dateFrom(simdjson::dom::element value, const CodingPathLink& link) {
    switch (value.type()) {
    case simdjson::dom::element_type::INT64:
        return Date(static_cast<double>(value.get_int64().value_unsafe()));
    case simdjson::dom::element_type::UINT64:
        return Date(static_cast<double>(value.get_uint64().value_unsafe()));
    case simdjson::dom::element_type::DOUBLE:
        return Date(value.get_double().value_unsafe());
    default:
        throwMismatch("Double", value, &link);
    }
}
} // namespace

Date JsonDecoder::Keyed::decodeDate(std::string_view key) const {
    const CodingPathLink link{path_, key};
    return dateFrom(required(key, link), link);
}

std::optional<Date> JsonDecoder::Keyed::decodeDateIfPresent(std::string_view key) const {
    const auto value = member(key);
    if (!value || value->is_null())
        return std::nullopt;
    const CodingPathLink link{path_, key};
    return dateFrom(*value, link);
}

bool JsonDecoder::Keyed::decodeBool(std::string_view key) const {
    const CodingPathLink link{path_, key};
    const simdjson::dom::element value = required(key, link);
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS)
        throwMismatch("Bool", value, &link);
    return flag;
}

JsonDecoder JsonDecoder::Keyed::nested(std::string_view key, const CodingPathLink& link) const {
    return JsonDecoder(required(key, link), &link);
}

void JsonDecoder::Keyed::throwInvalidRawValue(std::string_view typeName, std::string_view raw,
                                              const CodingPathLink& link) {
    throw DecodingError(Kind::dataCorrupted, link.path(),
                        "Cannot initialize " + std::string(typeName) + " from invalid String value "
                            + std::string(raw));
}

} // namespace tessary::platform
