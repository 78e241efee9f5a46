#pragma once

#include <string>
#include <string_view>

namespace tessary::platform {

class Hasher;

// An owned Unicode string in UTF-8, possibly empty, possibly holding U+0000. Two texts are equal
// when they are canonically equivalent, and equal texts hash alike: the hash is fed the text's NFC
// form and a terminator byte.
class Text {
public:
    Text() = default;
    Text(std::string utf8) : utf8_(std::move(utf8)) {}
    Text(std::string_view utf8) : utf8_(utf8) {}
    Text(const char* utf8) : utf8_(utf8) {}

    [[nodiscard]] const std::string& utf8() const { return utf8_; }
    [[nodiscard]] bool empty() const { return utf8_.empty(); }

    // The text's NFC form. Costs O(n log n) in the text's length, however long its runs of marks.
    // Bytes that are not valid UTF-8 are kept as they stand.
    [[nodiscard]] std::string nfc() const { return nfc(utf8_); }
    [[nodiscard]] static std::string nfc(std::string_view utf8);

    friend bool operator==(const Text& a, const Text& b) { return canonicallyEquivalent(a.utf8_, b.utf8_); }
    [[nodiscard]] static bool canonicallyEquivalent(std::string_view a, std::string_view b);

    void hash(Hasher& hasher) const { hashUTF8(utf8_, hasher); }
    // Feeds `utf8` exactly as a text holding it is fed: its NFC form, then the byte 0xFF, which no
    // UTF-8 text holds, so that neither "ab","c" against "a","bc" nor embedded U+0000 can collide.
    static void hashUTF8(std::string_view utf8, Hasher& hasher);

private:
    std::string utf8_;
};

} // namespace tessary::platform
