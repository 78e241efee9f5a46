#include "render/svg/xml_escape.h"

namespace tessary::render::svg {
namespace {

// Whether `next`, the byte `position` bytes after the lead byte `lead`, can continue a well-formed
// sequence (Unicode's table of well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF).
bool continuationAllowed(unsigned char lead, std::size_t position, unsigned char next) {
    if (position != 1)
        return true;
    if (lead == 0xE0)
        return next >= 0xA0;
    if (lead == 0xED)
        return next <= 0x9F;
    if (lead == 0xF0)
        return next >= 0x90;
    if (lead == 0xF4)
        return next <= 0x8F;
    return true;
}

} // namespace

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        if (c < 0x80) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    out += "\uFFFD";
                else if (c == 0x7F)
                    out += "\uFFFD";
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence of a character XML allows is copied.
        const int length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? (c <= 0xEF ? 3 : 0) : c >= 0xC2 ? 2 : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t cp = valid ? c & (0x7F >> length) : 0;
        for (int k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (valid) {
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            valid = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE
                    && cp != 0xFFFF && !(cp >= 0x80 && cp <= 0x9F);
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        out += "\uFFFD";
        // A well-formed character that XML does not allow is one replacement, as is each maximal
        // start of a sequence that breaks off (the bytes that could still have begun a character).
        std::size_t used = 1;
        while (length > 0 && used < static_cast<std::size_t>(length) && i + used < text.size()
               && (byte(i + used) & 0xC0) == 0x80 && continuationAllowed(c, used, byte(i + used)))
            ++used;
        i += used;
    }
    return out;
}

} // namespace tessary::render::svg
