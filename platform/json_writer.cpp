#include "platform/json_writer.h"

#include "platform/date.h"
#include "platform/encoding_error.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <simdjson.h>

namespace tessary::platform {
namespace {

// For each byte: 0 when it stands as it is inside a JSON string, else the letter of its short escape,
// or 'u' for a \u00XX escape.
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

} // namespace

void JsonWriter::separate() {
    if (needsComma_)
        out_.push_back(',');
}

JsonWriter& JsonWriter::beginObject() {
    separate();
    out_.push_back('{');
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_.push_back('}');
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    separate();
    out_.push_back('[');
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_.push_back(']');
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    appendString(name);
    out_.push_back(':');
    needsComma_ = false;
    return *this;
}

void JsonWriter::appendString(std::string_view utf8) {
    // Most strings written are ASCII names and numbers-as-text; only others need the full check.
    const bool ascii = std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && !simdjson::validate_utf8(utf8.data(), utf8.size()))
        throw EncodingError("Unable to encode a string that is not valid UTF-8.");
    out_.reserve(out_.size() + utf8.size() + 2);
    out_.push_back('"');
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char escape = escapes[static_cast<unsigned char>(utf8[i])];
        if (escape == 0)
            continue;
        out_.append(utf8.data() + plainStart, i - plainStart);
        plainStart = i + 1;
        out_.push_back('\\');
        out_.push_back(escape);
        if (escape == 'u') {
            constexpr std::string_view hex = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(utf8[i]);
            out_.append("00");
            out_.push_back(hex[byte >> 4]);
            out_.push_back(hex[byte & 0xF]);
        }
    }
    out_.append(utf8.data() + plainStart, utf8.size() - plainStart);
    out_.push_back('"');
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
    separate();
    appendString(utf8);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const Text& text) {
    return string(text.utf8());
}

JsonWriter& JsonWriter::value(Date date) {
    return value(date.timeIntervalSinceReferenceDate());
}

JsonWriter& JsonWriter::value(double number) {
    if (!std::isfinite(number))
        throw EncodingError("Unable to encode a non-finite number in JSON.");
    separate();
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    out_.append(buffer.data(), end);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    separate();
    std::array<char, 24> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    out_.append(buffer.data(), end);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::uint64_t number) {
    separate();
    std::array<char, 24> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    out_.append(buffer.data(), end);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    out_.append(flag ? "true" : "false");
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_.append("null");
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_.append(json);
    needsComma_ = true;
    return *this;
}

} // namespace tessary::platform
