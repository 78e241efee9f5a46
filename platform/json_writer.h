#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::platform {

class Date;
class Text;

// Appends compact RFC 8259 JSON to a string: members in the order written, doubles in their shortest
// round-trip form (787654321.5, and 787654321 for an integral value), strings escaped.
// The caller keeps the structure balanced; separators are placed by the writer.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);

    JsonWriter& string(std::string_view utf8);
    JsonWriter& value(const Text& text);
    JsonWriter& value(Date date); // reference-date seconds, the platform's default date strategy
    JsonWriter& value(double number);
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(bool flag);
    JsonWriter& null();
    // Copies an already encoded JSON value as it stands.
    JsonWriter& raw(std::string_view json);

    template <class T>
    JsonWriter& member(std::string_view name, const T& v) {
        key(name);
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return string(v);
        else
            return value(v);
    }

private:
    void separate();
    std::string& out_;
    bool needsComma_ = false;
};

} // namespace tessary::platform
