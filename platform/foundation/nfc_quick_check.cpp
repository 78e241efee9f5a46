#include "platform/foundation/nfc_quick_check.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utf8proc.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessary::foundation {
namespace {

constexpr char32_t codePointCount = 0x110000;

// One bit per code point, set where the code point is not a stable starter. Derived once from
// utf8proc's tables: marks, code points that NFC changes (singletons, exclusions), and the second
// code points of canonical compositions, with the Hangul vowel and trailing-consonant jamo.
class UnstableCodePoints {
public:
    UnstableCodePoints() {
        std::array<utf8proc_int32_t, 16> parts;
        for (char32_t c = 0x300; c < codePointCount; ++c) {
            const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
            if (property->combining_class != 0)
                mark(c);
            if (property->decomp_seqindex == UINT16_MAX || property->decomp_type != 0)
                continue; // not canonical
            int boundClass = 0;
            const utf8proc_ssize_t count =
                utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), parts.data(), parts.size(),
                                        UTF8PROC_DECOMPOSE, &boundClass);
            if (count <= 1 || count > static_cast<utf8proc_ssize_t>(parts.size())) {
                mark(c); // a singleton: NFC replaces it
                continue;
            }
            const utf8proc_int32_t last = parts[static_cast<std::size_t>(count - 1)];
            const utf8proc_ssize_t composed = utf8proc_normalize_utf32(
                parts.data(), count, static_cast<utf8proc_option_t>(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
            if (composed != 1 || parts[0] != static_cast<utf8proc_int32_t>(c))
                mark(c); // excluded from composition, or a decomposition that starts with a mark
            else
                mark(static_cast<char32_t>(last)); // composes with what precedes it
        }
        for (char32_t c = 0x1161; c <= 0x1175; ++c)
            mark(c);
        for (char32_t c = 0x11A8; c <= 0x11C2; ++c)
            mark(c);
    }

    [[nodiscard]] bool contains(char32_t c) const { return (bits_[c / 64] >> (c % 64)) & 1; }

private:
    void mark(char32_t c) { bits_[c / 64] |= std::uint64_t{1} << (c % 64); }
    std::vector<std::uint64_t> bits_ = std::vector<std::uint64_t>(codePointCount / 64);
};

const UnstableCodePoints& unstableCodePoints() {
    static const UnstableCodePoints table;
    return table;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool isStableStarter(char32_t codePoint) {
    if (codePoint < 0x300)
        return true;
    if (codePoint >= codePointCount)
        return false;
    return !unstableCodePoints().contains(codePoint);
}

bool isKnownNFC(std::string_view utf8) {
    const UnstableCodePoints& unstable = unstableCodePoints();
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        std::size_t length = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(bytes[i + k]))
                return false;
            c = (c << 6) | (bytes[i + k] & 0x3F);
        }
        if (c < minimum || c >= codePointCount || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (c >= 0x300 && unstable.contains(c))
            return false;
        i += length;
    }
    return true;
}

bool isTriviallyNFC(std::string_view utf8) {
    const char* in = utf8.data();
    const std::size_t size = utf8.size();
#if defined(__SSE2__)
    if (size >= 16) {
        // Bytes above 0xCB survive a saturating subtraction of 0xCB.
        const __m128i limit = _mm_set1_epi8(static_cast<char>(0xCB));
        __m128i seen = _mm_setzero_si128();
        for (std::size_t at = 0; at + 16 <= size; at += 16)
            seen = _mm_or_si128(
                seen, _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)), limit));
        // The last, partial block: the last 16 bytes, some of them seen already.
        seen = _mm_or_si128(
            seen, _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size - 16)), limit));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    if (size < 8) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < size; ++i)
            any |= static_cast<unsigned char>(static_cast<unsigned char>(in[i]) >= 0xCC);
        return any == 0;
    }
    // For a byte b, (b & 0x7F) + 0x34 reaches bit 7 exactly when (b & 0x7F) >= 0x4C, and no carry
    // crosses into the next byte; with b's own bit 7 that is b >= 0xCC.
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL, bias = 0x3434343434343434ULL,
                            high = 0x8080808080808080ULL;
    std::uint64_t seen = 0;
    const auto step = [&](std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, in + at, 8);
        seen |= word & ((word & low7) + bias);
    };
    for (std::size_t at = 0; at + 8 <= size; at += 8)
        step(at);
    step(size - 8); // the last, partial word, overlapping bytes already seen
    return (seen & high) == 0;
}

} // namespace tessary::foundation
