#include "platform/ui/value_text.h"

#include "platform/ui/view_names.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <simdjson.h>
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

namespace {

class MembersText {
public:
    static std::string of(std::string_view objectJson) {
        simdjson::dom::parser parser;
        simdjson::dom::object object;
        if (parser.parse(simdjson::padded_string(objectJson)).get(object) != simdjson::SUCCESS)
            return std::string(objectJson);
        std::string out;
        for (const auto field : object) {
            if (!out.empty())
                out += ", ";
            out += field.key;
            out += ": ";
            out += value(field.value);
        }
        return out;
    }

private:
    static bool isScalar(simdjson::dom::element element) {
        return !element.is_array() && !element.is_object();
    }

    static std::string value(simdjson::dom::element element) {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
        case Type::INT64:
            return std::to_string(int64_t(element));
        case Type::UINT64:
            return std::to_string(uint64_t(element));
        case Type::DOUBLE:
            return numberText(double(element));
        case Type::STRING:
            return quotedText(std::string_view(element));
        case Type::BOOL:
            return bool(element) ? "true" : "false";
        case Type::NULL_VALUE:
            return "nil";
        case Type::ARRAY:
            return array(element.get_array().value_unsafe());
        case Type::OBJECT:
            return object(element.get_object().value_unsafe());
        }
        return "?";
    }

    static std::string array(simdjson::dom::array elements) {
        std::string out = "[";
        for (const auto element : elements) {
            if (!isScalar(element))
                return "[…]";
            if (out.size() > 1)
                out += ", ";
            out += value(element);
        }
        return out + "]";
    }

    static std::string object(simdjson::dom::object members) {
        if (const auto color = colorFrom(members))
            return colorText(*color);
        constexpr std::size_t inlineMembers = 6;
        if (members.size() > inlineMembers)
            return "{…}";
        std::string out = "{";
        for (const auto member : members) {
            if (!isScalar(member.value))
                return "{…}";
            if (out.size() > 1)
                out += ", ";
            out += member.key;
            out += ": ";
            out += value(member.value);
        }
        return out + "}";
    }

    // A colour as the JSON dump writes it, read back so that fields show colours as modifiers do.
    static std::optional<Color> colorFrom(simdjson::dom::object members) {
        const auto number = [&members](const char* key) -> std::optional<double> {
            double v = 0;
            if (members[key].get(v) != simdjson::SUCCESS)
                return std::nullopt;
            return v;
        };
        std::string_view named;
        if (members["named"].get(named) == simdjson::SUCCESS) {
            for (const Color& c : {Color::red, Color::green, Color::orange, Color::white}) {
                if (colorName(std::get<Color::Named>(c.value()).name) != named)
                    continue;
                const auto opacity = number("opacity");
                return opacity ? c.opacity(*opacity) : c;
            }
            return std::nullopt;
        }
        std::string_view space;
        if (members["colorSpace"].get(space) != simdjson::SUCCESS || space != "sRGB")
            return std::nullopt;
        const auto opacity = number("opacity");
        if (!opacity)
            return std::nullopt;
        if (const auto white = number("white"))
            return Color::sRGBWhite(*white, *opacity);
        const auto red = number("red"), green = number("green"), blue = number("blue");
        if (!red || !green || !blue)
            return std::nullopt;
        return Color::sRGB(*red, *green, *blue, *opacity);
    }
};

} // namespace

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

std::string jsonMembersText(std::string_view objectJson) {
    return MembersText::of(objectJson);
}

} // namespace tessary::ui
