#pragma once

#include "platform/foundation/hasher.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessary::foundation {

// An owned Unicode string in UTF-8, possibly empty, possibly holding U+0000. Two texts are equal
// when they are canonically equivalent, and equal texts hash alike: the hash is fed the text's NFC
// form and a terminator byte.
class UnicodeString {
public:
    UnicodeString() = default;
    UnicodeString(std::string utf8) : utf8_(std::move(utf8)) {}
    UnicodeString(std::string_view utf8) : utf8_(utf8) {}
    UnicodeString(const char* utf8) : utf8_(utf8) {}

    [[nodiscard]] const std::string& utf8() const { return utf8_; }
    [[nodiscard]] bool empty() const { return utf8_.empty(); }

    // The text's NFC form. Linear in the text's length, however long its runs of combining marks.
    // Bytes that are not valid UTF-8 are kept as they stand.
    [[nodiscard]] std::string nfc() const { return nfc(utf8_); }
    [[nodiscard]] static std::string nfc(std::string_view utf8);

    friend bool operator==(const UnicodeString& a, const UnicodeString& b) {
        return a.utf8_ == b.utf8_ || differentBytesEquivalent(a.utf8_, b.utf8_);
    }
    [[nodiscard]] static bool canonicallyEquivalent(std::string_view a, std::string_view b) {
        return a == b || differentBytesEquivalent(a, b);
    }

    void hash(Hasher& hasher) const { hashUTF8(utf8_, hasher); }
    // Feeds `utf8` exactly as a text holding it is fed: its NFC form, then the byte 0xFF, which no
    // UTF-8 text holds, so that neither "ab","c" against "a","bc" nor embedded U+0000 can collide.
    [[gnu::always_inline]] static void hashUTF8(std::string_view utf8, Hasher& hasher) {
        const std::size_t size = utf8.size();
        if (char* out = hasher.reserve(size + 1); out && copyIfTriviallyNFC(utf8, out)) {
            out[size] = '\xFF';
            hasher.commit(size + 1);
            return;
        }
        hashNormalized(utf8, hasher);
    }

private:
    [[nodiscard]] static bool differentBytesEquivalent(std::string_view a, std::string_view b);
    static void hashNormalized(std::string_view utf8, Hasher& hasher);

    // Copies `utf8` to `out` and answers whether every byte is below 0xCC: then the text holds no code
    // point at or above U+0300 (U+0300 is 0xCC 0x80), so no combining mark and nothing that composes,
    // and is its own NFC form. One pass, sixteen or eight bytes at a time.
    [[nodiscard, gnu::always_inline]] static bool copyIfTriviallyNFC(std::string_view utf8, char* out) {
        const char* in = utf8.data();
        const std::size_t size = utf8.size();
#if defined(__SSE2__)
        if (size >= 16) {
            // Bytes above 0xCB survive a saturating subtraction of 0xCB.
            const __m128i limit = _mm_set1_epi8(static_cast<char>(0xCB));
            __m128i seen = _mm_setzero_si128();
            const auto step = [&](std::size_t at) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), block);
                seen = _mm_or_si128(seen, _mm_subs_epu8(block, limit));
            };
            for (std::size_t at = 0; at + 16 <= size; at += 16)
                step(at);
            step(size - 16); // the last, partial block, overlapping bytes already seen
            return _mm_movemask_epi8(_mm_cmpeq_epi8(seen, _mm_setzero_si128())) == 0xFFFF;
        }
#endif
        if (size < 8) {
            unsigned char any = 0;
            for (std::size_t i = 0; i < size; ++i) {
                out[i] = in[i];
                any |= static_cast<unsigned char>(static_cast<unsigned char>(in[i]) >= 0xCC);
            }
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
            std::memcpy(out + at, &word, 8);
            seen |= word & ((word & low7) + bias);
        };
        for (std::size_t at = 0; at + 8 <= size; at += 8)
            step(at);
        step(size - 8); // the last, partial word, overlapping bytes already seen
        return (seen & high) == 0;
    }

    std::string utf8_;
};

} // namespace tessary::foundation
