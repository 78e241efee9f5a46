#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace tessary::foundation {

class Date;
class UnicodeString;

// Appends compact RFC 8259 JSON to a string: members in the order written, doubles in their shortest
// round-trip form (787654321.5, and 787654321 for an integral value), strings escaped.
// The caller keeps the structure balanced; separators are placed by the writer.
// A value JSON cannot carry (NaN, an infinity, a string that is not UTF-8) throws EncodingError;
// use `encodedJson` for a result that is whole or absent.
// The writer gathers output in a buffer of its own: it reaches `out` each time a value at the top
// level is complete (after the last endObject, say), and when the writer is destroyed.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    ~JsonWriter() { flush(); }

    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name);
    // A name written in the code: one that needs no escaping (as every literal name does, which the
    // compiler works out) is copied as it stands.
    template <std::size_t N> JsonWriter& key(const char (&name)[N]) {
        const std::size_t size = std::char_traits<char>::length(name);
        if (!plainLiteral(name, size) || length_ + size + 4 > buffer_.size())
            return key(std::string_view(name, size));
        separate();
        buffer_[length_] = '"';
        std::memcpy(buffer_.data() + length_ + 1, name, size);
        buffer_[length_ + 1 + size] = '"';
        buffer_[length_ + 2 + size] = ':';
        length_ += size + 3;
        needsComma_ = false;
        return *this;
    }

    JsonWriter& string(std::string_view utf8);
    JsonWriter& value(const UnicodeString& text);
    JsonWriter& value(Date date); // reference-date seconds, the platform's default date strategy
    JsonWriter& value(double number);
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(std::uint64_t number);
    JsonWriter& value(bool flag);
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, std::int64_t> && !std::same_as<I, std::uint64_t>)
        JsonWriter& value(I number) {
        if constexpr (std::is_signed_v<I>)
            return value(static_cast<std::int64_t>(number));
        else
            return value(static_cast<std::uint64_t>(number));
    }
    JsonWriter& null();
    // Copies an already encoded JSON value as it stands.
    JsonWriter& raw(std::string_view json);

    template <class T> JsonWriter& member(std::string_view name, const T& v) {
        key(name);
        return memberValue(v);
    }
    template <std::size_t N, class T> JsonWriter& member(const char (&name)[N], const T& v) {
        key(name);
        return memberValue(v);
    }

private:
    template <class T> JsonWriter& memberValue(const T& v) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return string(v);
        else
            return value(v);
    }
    // Whether `size` bytes at `name` stand in a JSON string as they are, all ASCII: a literal's bytes are
    // known when compiling, so the loop folds away.
    [[gnu::always_inline]] static constexpr bool plainLiteral(const char* name, std::size_t size) {
        if (size > 32)
            return false;
        bool plain = true;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(name[i]);
            plain = plain && byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
        }
        return plain;
    }
    JsonWriter& open(char bracket) {
        separate();
        put(bracket);
        needsComma_ = false;
        ++depth_;
        return *this;
    }
    JsonWriter& close(char bracket) {
        put(bracket);
        --depth_;
        return completed();
    }
    void separate() {
        if (needsComma_)
            put(',');
    }
    JsonWriter& completed() {
        needsComma_ = true;
        if (depth_ <= 0)
            flush();
        return *this;
    }
    void put(char c) {
        if (length_ == buffer_.size())
            flush();
        buffer_[length_++] = c;
    }
    void put(std::string_view bytes) {
        if (bytes.size() > buffer_.size() - length_) {
            flush();
            if (bytes.size() > buffer_.size()) {
                out_.append(bytes);
                return;
            }
        }
        std::memcpy(buffer_.data() + length_, bytes.data(), bytes.size());
        length_ += bytes.size();
    }
    void flush() {
        out_.append(buffer_.data(), length_);
        length_ = 0;
    }
    // Writes a string quoted: plain ASCII that fits the buffer in one pass, anything else through
    // appendEscapedString, kept apart so that the usual case does not pay for the other's registers.
    void appendString(std::string_view utf8);
    [[gnu::noinline]] void appendEscapedString(std::string_view utf8);

    std::string& out_;
    std::size_t length_ = 0;
    int depth_ = 0;
    bool needsComma_ = false;
    std::array<char, 1024> buffer_;
};

// The JSON of anything with an `encode(JsonWriter&)` member, or EncodingError with nothing written.
template <class T> [[nodiscard]] std::string encodedJson(const T& value) {
    std::string out;
    {
        JsonWriter writer(out);
        value.encode(writer);
    }
    return out;
}

} // namespace tessary::foundation
