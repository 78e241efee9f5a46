#include "platform/foundation/json_writer.h"

#include "platform/foundation/date.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/unicode_string.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <simdjson.h>

namespace tessary::foundation {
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

// Copies `bytes` to `out` when all of them are plain ASCII (see plainRun) and answers whether they
// were; `out` has room for bytes.size() + 16. One pass for the usual keys and texts.
[[gnu::always_inline]] inline bool copyIfPlainAscii(std::string_view bytes, char* out) {
    const char* in = bytes.data();
    const std::size_t size = bytes.size();
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'),
                      backslash = _mm_set1_epi8('\\');
        const __m128i zero = _mm_setzero_si128(), highBit = _mm_set1_epi8(static_cast<char>(0x80));
        __m128i seen = zero;
        const auto step = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), block);
            // A control byte leaves 0x20 - b above zero; a quote or backslash compares equal; a byte
            // above 0x7F has its sign bit set.
            seen =
                _mm_or_si128(seen, _mm_or_si128(_mm_subs_epu8(space, block), _mm_and_si128(block, highBit)));
            seen = _mm_or_si128(seen,
                                _mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)));
        };
        for (std::size_t at = 0; at + 16 <= size; at += 16)
            step(at);
        step(size - 16);
        // Every lane must be zero apart from 0x20 - b, which is zero for b >= 0x20; sign bits are the
        // high bytes, quotes and backslashes.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(seen, zero)) == 0xFFFF;
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    const auto special = [](std::uint64_t word) {
        const auto hasZeroByte = [](std::uint64_t x) {
            return (x - ones) & ~x & high;
        };
        return ((word - ones * 0x20) & ~word & high) | hasZeroByte(word ^ (ones * '"'))
               | hasZeroByte(word ^ (ones * '\\')) | (word & high);
    };
    if (size >= 8) {
        std::uint64_t seen = 0;
        const auto step = [&](std::size_t at) {
            std::uint64_t word;
            std::memcpy(&word, in + at, 8);
            std::memcpy(out + at, &word, 8);
            seen |= special(word);
        };
        for (std::size_t at = 0; at + 8 <= size; at += 8)
            step(at);
        step(size - 8);
        return seen == 0;
    }
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + size - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + size - 4, &last, 4);
        const std::uint64_t word = (std::uint64_t{last} << 32) | first;
        return special(word) == 0;
    }
    bool plain = true;
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = in[i];
        const auto byte = static_cast<unsigned char>(in[i]);
        plain = plain && escapes[byte] == 0 && byte < 0x80;
    }
    return plain;
}

} // namespace

void JsonWriter::appendString(std::string_view utf8) {
    if (utf8.size() + 18 <= buffer_.size() - length_
        && copyIfPlainAscii(utf8, buffer_.data() + length_ + 1)) {
        buffer_[length_] = '"';
        buffer_[length_ + 1 + utf8.size()] = '"';
        length_ += utf8.size() + 2;
        return;
    }
    appendEscapedString(utf8);
}

void JsonWriter::appendEscapedString(std::string_view utf8) {
    std::size_t plain = plainRun(utf8, true);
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

JsonWriter& JsonWriter::value(const UnicodeString& text) {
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
    const double absolute = std::fabs(number);
    if (!(absolute < 1e15))
        return false;
    auto magnitude = static_cast<std::uint64_t>(absolute);
    if (static_cast<double>(magnitude) != absolute)
        return false;
    if (magnitude == 0)
        return !std::signbit(number);
    // Without trailing zeros the scientific form repeats every digit and adds "e+NN".
    if (magnitude % 10 != 0)
        return true;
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

namespace {

// The shortest round-trip form of a number of magnitude 1 to 10^12 with one to three decimals (a
// date at a half or a quarter second, say), as std::to_chars writes it, or nothing for other numbers.
// Under 10^12 a double is finer than 10^-3, so a decimal of k places that reads back as the number is
// the only one of its length, and for such a number the plain form is always shorter than 1.5e+09.
std::optional<std::string_view> shortDecimal(double number, std::array<char, 32>& buffer) {
    const double magnitude = std::fabs(number);
    if (!(magnitude >= 1.0 && magnitude < 1e12))
        return std::nullopt;
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude)
        return std::nullopt;
    constexpr std::array<double, 4> scales{1, 10, 100, 1000};
    for (std::size_t places = 1; places < scales.size(); ++places) {
        const auto units = static_cast<std::uint64_t>(magnitude * scales[places] + 0.5);
        const auto scaled = static_cast<double>(units);
        if (scaled / scales[places] != magnitude)
            continue;
        const auto power = static_cast<std::uint64_t>(scales[places]);
        char* out = buffer.data();
        if (number < 0)
            *out++ = '-';
        out = std::to_chars(out, buffer.data() + buffer.size(), units / power).ptr;
        *out++ = '.';
        std::uint64_t fraction = units % power;
        for (std::size_t digit = places; digit-- > 0;) {
            out[digit] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        out += places;
        return std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    }
    return std::nullopt;
}

} // namespace

JsonWriter& JsonWriter::value(double number) {
    if (!std::isfinite(number))
        throw EncodingError("Unable to encode a non-finite number in JSON.");
    if (integralDigitsAreShortest(number))
        return value(static_cast<std::int64_t>(number));
    separate();
    std::array<char, 32> buffer;
    if (const auto decimal = shortDecimal(number, buffer)) {
        put(*decimal);
    } else {
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
        put(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
    }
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

} // namespace tessary::foundation
