#include "platform/ui/value_text.h"

#include "platform/ui/view_names.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <variant>

namespace tessary::ui {

std::string numberText(double number) {
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number > 0 ? "infinity" : "-infinity";
    std::array<char, 32> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::general, 12)
            .ptr;
    return std::string(buffer.data(), end);
}

namespace {

constexpr char32_t notUtf8 = 0xffffffff;

// The code point of the UTF-8 sequence at `text[i]` and its length; notUtf8 and 1 for a byte that
// starts no sequence.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    const std::size_t length = lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return {notUtf8, 1};
    char32_t code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return {notUtf8, 1};
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    return {code, length};
}

// Characters a terminal acts on rather than shows: C0 and C1 controls and DEL, which may start
// escape sequences (U+009B is a one-character CSI); the bidirectional controls, which reorder the
// rest of the line; and the line and paragraph separators.
bool actsOnTerminal(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f
           || (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Appends `text` with what a terminal acts on as \u{hex} (\x{hex} for a byte that is not UTF-8); in
// a literal, quotes, backslashes, newlines, returns and tabs are escaped as in C.
void appendEscaped(std::string& out, std::string_view text, bool literal) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = codePointAt(text, i);
        const char* simple = !literal    ? nullptr
                             : c == '"'  ? "\\\""
                             : c == '\\' ? "\\\\"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\t' ? "\\t"
                                         : nullptr;
        if (simple) {
            out += simple;
        } else if (c == notUtf8 || actsOnTerminal(c)) {
            char escape[16];
            std::snprintf(escape, sizeof escape, c == notUtf8 ? "\\x{%x}" : "\\u{%x}",
                          c == notUtf8 ? static_cast<unsigned char>(text[i]) : static_cast<unsigned>(c));
            out += escape;
        } else {
            out += text.substr(i, length);
        }
        i += length;
    }
}

} // namespace

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    appendEscaped(out, text, true);
    out += '"';
    return out;
}

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    appendEscaped(out, text, false);
    return out;
}

std::string colorText(const Color& color) {
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Color::Named>) {
                std::string name(colorName(c.name));
                return c.opacityChanged ? name + ".opacity(" + numberText(c.opacity) + ")" : name;
            } else if constexpr (std::is_same_v<C, Color::RGB>) {
                return "sRGB(" + numberText(c.red) + ", " + numberText(c.green) + ", " + numberText(c.blue)
                       + ", " + numberText(c.opacity) + ")";
            } else {
                return "sRGB(white: " + numberText(c.white) + ", " + numberText(c.opacity) + ")";
            }
        },
        color.value());
}

std::string fontText(const Font& font) {
    std::string out;
    if (font.textStyle && !font.design) {
        out = textStyleName(*font.textStyle);
    } else {
        out = "system(";
        if (font.textStyle)
            out += textStyleName(*font.textStyle);
        if (font.design)
            out += std::string(font.textStyle ? ", " : "")
                   + "design: " + std::string(fontDesignName(*font.design));
        out += ")";
    }
    if (font.weight)
        out += ".weight(" + std::string(fontWeightName(*font.weight)) + ")";
    if (font.monospacedDigit)
        out += ".monospacedDigit()";
    return out;
}

namespace {

// One field's value on its line; nested fields inline only when they are a few flat values.
struct FieldText {
    std::string operator()(FieldValue::Nil) const { return "nil"; }
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(double number) const { return numberText(number); }
    std::string operator()(const std::string& text) const { return quotedText(text); }
    std::string operator()(foundation::Date date) const { return dateText(date); }
    std::string operator()(const foundation::ClosedDateRange& range) const {
        return "[" + dateText(range.lowerBound) + ", " + dateText(range.upperBound) + "]";
    }
    std::string operator()(const Color& color) const { return colorText(color); }
    std::string operator()(const Fields& fields) const {
        constexpr std::size_t inlineFields = 6;
        const bool flat = std::ranges::all_of(fields, [](const Field& field) {
            return std::holds_alternative<FieldValue::Nil>(field.value.value)
                   || std::holds_alternative<bool>(field.value.value)
                   || std::holds_alternative<double>(field.value.value)
                   || std::holds_alternative<std::string>(field.value.value)
                   || std::holds_alternative<foundation::Date>(field.value.value);
        });
        return flat && fields.size() <= inlineFields ? "{" + fieldsText(fields) + "}" : "{…}";
    }

    static std::string dateText(foundation::Date date) {
        return numberText(date.timeIntervalSinceReferenceDate());
    }
};

} // namespace

std::string fieldsText(const Fields& fields) {
    std::string out;
    for (const Field& field : fields) {
        if (!out.empty())
            out += ", ";
        out += field.name;
        out += ": ";
        out += std::visit(FieldText{}, field.value.value);
    }
    return out;
}

} // namespace tessary::ui
