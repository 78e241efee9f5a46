#include "render/text/text_style.h"

#include <array>
#include <cstddef>

namespace tessary::render::text {
namespace {

struct StyleSize {
    double pointSize;
    double lineHeight;
};

// The columns of the table below.
enum Column : std::size_t { caption2, caption, subheadline, headline, body, title3, title2, columns };

// Point size / line height of every text style the views use, at every content-size category, from the
// platform's Dynamic Type tables for the phone (Human Interface Guidelines, Typography).
constexpr std::array<std::array<StyleSize, columns>, display::allContentSizeCategories.size()> sizes{{
    // caption2  caption   subheadline headline  body      title3    title2
    {{{11, 13}, {11, 13}, {12, 16}, {14, 19}, {14, 19}, {17, 22}, {19, 24}}}, // xSmall
    {{{11, 13}, {11, 13}, {13, 18}, {15, 20}, {15, 20}, {18, 23}, {20, 25}}}, // small
    {{{11, 13}, {11, 13}, {14, 19}, {16, 21}, {16, 21}, {19, 24}, {21, 26}}}, // medium
    {{{11, 13}, {12, 16}, {15, 20}, {17, 22}, {17, 22}, {20, 25}, {22, 28}}}, // large (default)
    {{{13, 18}, {14, 19}, {17, 22}, {19, 24}, {19, 24}, {22, 28}, {24, 30}}}, // xLarge
    {{{15, 20}, {16, 21}, {19, 24}, {21, 26}, {21, 26}, {24, 30}, {26, 32}}}, // xxLarge
    {{{17, 22}, {18, 23}, {21, 28}, {23, 29}, {23, 29}, {26, 32}, {28, 34}}}, // xxxLarge
    {{{20, 25}, {22, 28}, {25, 31}, {28, 34}, {28, 34}, {31, 38}, {34, 41}}}, // accessibility1
    {{{24, 30}, {26, 32}, {30, 37}, {33, 40}, {33, 40}, {37, 44}, {39, 47}}}, // accessibility2
    {{{29, 35}, {32, 39}, {36, 43}, {40, 48}, {40, 48}, {43, 51}, {44, 52}}}, // accessibility3
    {{{34, 41}, {37, 44}, {42, 50}, {47, 56}, {47, 56}, {49, 58}, {50, 59}}}, // accessibility4
    {{{40, 48}, {43, 51}, {49, 58}, {53, 62}, {53, 62}, {55, 65}, {56, 66}}}, // accessibility5
}};

Column column(const ui::Font& font) {
    if (!font.textStyle)
        return body;
    switch (*font.textStyle) {
    case ui::Font::TextStyle::caption2:
        return caption2;
    case ui::Font::TextStyle::caption:
        return caption;
    case ui::Font::TextStyle::subheadline:
        return subheadline;
    case ui::Font::TextStyle::headline:
        return headline;
    case ui::Font::TextStyle::title3:
        return title3;
    case ui::Font::TextStyle::title2:
        return title2;
    }
    return body;
}

} // namespace

TextStyle textStyle(const ui::Font& font, bool monospacedDigit, display::ContentSizeCategory textSize) {
    const StyleSize size = sizes[static_cast<std::size_t>(textSize)][column(font)];
    const bool semibold =
        font.weight == ui::Font::Weight::semibold || font.textStyle == ui::Font::TextStyle::headline;
    return {
        .weight = semibold ? FontWeight::semibold : FontWeight::regular,
        .pointSize = size.pointSize,
        .lineHeight = size.lineHeight,
        .tabularDigits = font.monospacedDigit || monospacedDigit,
    };
}

} // namespace tessary::render::text
