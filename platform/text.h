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
    [[nodiscard]] std::string nfc() const;

    friend bool operator==(const Text& a, const Text& b);
    void hash(Hasher& hasher) const;

private:
    std::string utf8_;
};

} // namespace tessary::platform
