#include "platform/foundation/json_decoder.h"

#include <algorithm>
#include <cstring>

namespace tessary::foundation {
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

[[noreturn]] void throwTypeMismatch(std::string_view expected, simdjson::dom::element value,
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
    return keyed({});
}

JsonDecoder::Keyed JsonDecoder::keyed(std::span<const std::string_view> keys) const {
    simdjson::dom::object object;
    if (value_.get_object().get(object) != simdjson::SUCCESS) {
        if (value_.is_null())
            throw DecodingError(Kind::valueNotFound, pathOf(path_),
                                "Cannot get keyed decoding container -- found null value instead.");
        throwTypeMismatch("Dictionary<String, Any>", value_, path_);
    }
    return Keyed(object, path_, keys);
}

JsonDecoder::Keyed::Keyed(simdjson::dom::object object, const CodingPathLink* path,
                          std::span<const std::string_view> keys)
    : object_(object), path_(path), keys_(keys.first(std::min(keys.size(), maxIndexedKeys))) {
    if (keys_.empty())
        return;
    const std::uint32_t all = (std::uint32_t{1} << keys_.size()) - 1;
    // Members usually come in the order of the keys, so the key after the last one found is tried first.
    std::size_t next = 0;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        const std::string_view key = it.key();
        std::size_t i = next;
        if (i >= keys_.size() || (foundMask_ & (std::uint32_t{1} << i)) || !sameMemberName(key, keys_[i])) {
            for (i = 0; i < keys_.size(); ++i)
                if (!(foundMask_ & (std::uint32_t{1} << i)) && sameMemberName(key, keys_[i]))
                    break;
            if (i == keys_.size())
                continue;
        }
        found_[i] = it.value();
        foundMask_ |= std::uint32_t{1} << i;
        if (foundMask_ == all)
            break;
        next = i + 1;
    }
}

std::optional<simdjson::dom::element> JsonDecoder::Keyed::memberByName(std::string_view key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (sameMemberName(keys_[i], key))
            return indexed(i);
    // The first occurrence of a name counts, as with the platform's decoder.
    for (const auto field : object_)
        if (sameMemberName(field.key, key))
            return field.value;
    return std::nullopt;
}

void JsonDecoder::Keyed::throwKeyNotFound(std::string_view key) const {
    const CodingPathLink link{path_, key};
    throw DecodingError(Kind::keyNotFound, link.path(),
                        "No value associated with key \"" + std::string(key) + "\".");
}

void JsonDecoder::Keyed::throwMismatch(std::string_view expected, simdjson::dom::element value,
                                       std::string_view key) const {
    const CodingPathLink link{path_, key};
    throwTypeMismatch(expected, value, &link);
}

void JsonDecoder::Keyed::throwInvalidRawValue(std::string_view typeName, std::string_view raw,
                                              std::string_view key) const {
    const CodingPathLink link{path_, key};
    throw DecodingError(Kind::dataCorrupted, link.path(),
                        "Cannot initialize " + std::string(typeName) + " from invalid String value "
                            + std::string(raw));
}

bool JsonDecoder::Keyed::decodeBool(std::string_view key) const {
    const simdjson::dom::element value = required(key);
    bool flag = false;
    if (value.get_bool().get(flag) != simdjson::SUCCESS)
        throwMismatch("Bool", value, key);
    return flag;
}

JsonDecoder JsonDecoder::Keyed::nested(std::string_view key, const CodingPathLink& link) const {
    return JsonDecoder(required(key), &link);
}

} // namespace tessary::foundation
