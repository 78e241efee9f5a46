#include "platform/json_writer.h"

#include "platform/date.h"
#include "platform/encoding_error.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    appendString(name);
    put(':');
    needsComma_ = false;
    return *this;
}

namespace {

// The length of the run at the start of `bytes` that a JSON string holds as it stands: no control
// character, quote or backslash, and, when `asciiOnly`, no byte above 0x7F. Blocks that overlap the
// end stand in for a byte-by-byte tail; a block with a special byte is searched byte by byte.
std::size_t plainRun(std::string_view bytes, bool asciiOnly) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    const auto scalarFrom = [&](std::size_t at) {
        for (; at < size; ++at) {
            const auto byte = static_cast<unsigned char>(data[at]);
            if (escapes[byte] != 0 || (asciiOnly && byte >= 0x80))
                return at;
        }
        return size;
    };
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'),
                      backslash = _mm_set1_epi8('\\');
        const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi8(-1);
        const auto special = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            // 0x20 - b saturates to 0 exactly for b >= 0x20.
            const __m128i control = _mm_xor_si128(_mm_cmpeq_epi8(_mm_subs_epu8(space, block), zero), all);
            const __m128i found = _mm_or_si128(
                control, _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
            if (asciiOnly)
                mask |= static_cast<unsigned>(_mm_movemask_epi8(block));
            return mask;
        };
        std::size_t at = 0;
        for (; at + 16 <= size; at += 16)
            if (const unsigned mask = special(at))
                return at + static_cast<std::size_t>(__builtin_ctz(mask));
        if (at == size)
            return size;
        // Bytes before `at` are plain, so the first special byte of the last block lies at or after it.
        if (const unsigned mask = special(size - 16))
            return size - 16 + static_cast<std::size_t>(__builtin_ctz(mask));
        return size;
    }
#endif
    const auto plainWord = [&](std::uint64_t word) {
        constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
        const auto hasZeroByte = [](std::uint64_t x) {
            return (x - ones) & ~x & high;
        };
        const std::uint64_t special = ((word - ones * 0x20) & ~word & high) | hasZeroByte(word ^ (ones * '"'))
                                      | hasZeroByte(word ^ (ones * '\\')) | (asciiOnly ? word & high : 0);
        return special == 0;
    };
    const auto load = [&](std::size_t at, std::size_t width) {
        std::uint64_t word = 0x2020202020202020ULL; // spaces are plain
        std::memcpy(&word, data + at, width);
        return word;
    };
    if (size >= 8) {
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8)
            if (!plainWord(load(at, 8)))
                return scalarFrom(at);
        if (at == size || plainWord(load(size - 8, 8)))
            return size;
        return scalarFrom(at);
    }
    if (size >= 4) {
        if (plainWord(load(0, 4)) && plainWord(load(size - 4, 4)))
            return size;
        return scalarFrom(0);
    }
    return scalarFrom(0);
}

} // namespace

void JsonWriter::appendString(std::string_view utf8) {
    std::size_t plain = plainRun(utf8, true);
    if (plain == utf8.size() && utf8.size() + 2 <= buffer_.size() - length_) {
        buffer_[length_] = '"';
        std::memcpy(buffer_.data() + length_ + 1, utf8.data(), utf8.size());
        buffer_[length_ + 1 + utf8.size()] = '"';
        length_ += utf8.size() + 2;
        return;
    }
    if (plain < utf8.size() && !simdjson::validate_utf8(utf8.data() + plain, utf8.size() - plain))
        throw EncodingError("Unable to encode a string that is not valid UTF-8.");
    put('"');
    std::size_t start = 0;
    for (;;) {
        plain += plainRun(utf8.substr(plain), false);
        put(utf8.substr(start, plain - start));
        if (plain == utf8.size())
            break;
        const auto byte = static_cast<unsigned char>(utf8[plain]);
        const char escape = escapes[byte];
        put('\\');
        put(escape);
        if (escape == 'u') {
            constexpr std::string_view hex = "0123456789abcdef";
            put("00");
            put(hex[byte >> 4]);
            put(hex[byte & 0xF]);
        }
        start = ++plain;
    }
    put('"');
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
    separate();
    appendString(utf8);
    return completed();
}

JsonWriter& JsonWriter::value(const Text& text) {
    return string(text.utf8());
}

JsonWriter& JsonWriter::value(Date date) {
    return value(date.timeIntervalSinceReferenceDate());
}

namespace {

std::size_t decimalDigits(std::uint64_t n) {
    std::size_t digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Whether the shortest form of the integral double `number` is its plain digits: what std::to_chars
// writes unless the scientific form (1e+06) is shorter. An integer needs no shortest-digits search.
bool integralDigitsAreShortest(double number) {
    if (!(std::fabs(number) < 1e15) || number != std::trunc(number))
        return false;
    auto magnitude = static_cast<std::uint64_t>(std::fabs(number));
    if (magnitude == 0)
        return !std::signbit(number);
    const std::size_t digits = decimalDigits(magnitude);
    std::size_t trailingZeros = 0;
    while (magnitude % 10 == 0) {
        magnitude /= 10;
        ++trailingZeros;
    }
    const std::size_t mantissa = digits - trailingZeros;
    const std::size_t scientific =
        mantissa + (mantissa > 1 ? 1 : 0) + 2 + std::max<std::size_t>(2, decimalDigits(digits - 1));
    return digits <= scientific;
}

} // namespace

JsonWriter& JsonWriter::value(double number) {
    if (!std::isfinite(number))
        throw EncodingError("Unable to encode a non-finite number in JSON.");
    if (integralDigitsAreShortest(number))
        return value(static_cast<std::int64_t>(number));
    separate();
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    put(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
    return completed();
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    separate();
    std::array<char, 24> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    put(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
    return completed();
}

JsonWriter& JsonWriter::value(std::uint64_t number) {
    separate();
    std::array<char, 24> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
    put(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
    return completed();
}

JsonWriter& JsonWriter::value(bool flag) {
    separate();
    put(flag ? std::string_view("true") : std::string_view("false"));
    return completed();
}

JsonWriter& JsonWriter::null() {
    separate();
    put(std::string_view("null"));
    return completed();
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    put(json);
    return completed();
}

} // namespace tessary::platform
