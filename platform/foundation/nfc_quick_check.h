#pragma once

#include <string_view>

namespace tessary::foundation {

// Whether every byte of `utf8` is below 0xCC: then the text holds no code point at or above U+0300
// (U+0300 is 0xCC 0x80), so no combining mark and nothing that composes, and is its own NFC form.
// Sixteen bytes at a time where the machine has SSE2, else eight; most texts as sent pass here.
[[nodiscard]] bool isTriviallyNFC(std::string_view utf8);

// Whether a code point is a starter (combining class 0) that NFC leaves as it is and that never
// composes with what precedes it (NFC_QC = Yes). A text made of such code points only is in NFC.
[[nodiscard]] bool isStableStarter(char32_t codePoint);

// Whether `utf8` is known to be in NFC: valid UTF-8 whose every code point is a stable starter.
// False when in doubt (a combining mark, a letter that may compose, invalid UTF-8).
[[nodiscard]] bool isKnownNFC(std::string_view utf8);

} // namespace tessary::foundation
