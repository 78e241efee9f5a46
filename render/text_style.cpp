#include "render/text_style.h"

namespace tessary::render {
namespace {

struct StyleSize {
    double pointSize;
    double lineHeight;
};

StyleSize styleSize(ui::Font::TextStyle style) {
    switch (style) {
    case ui::Font::TextStyle::caption2:
        return {11, 13};
    case ui::Font::TextStyle::caption:
        return {12, 16};
    case ui::Font::TextStyle::subheadline:
        return {15, 20};
    case ui::Font::TextStyle::headline:
        return {17, 22};
    case ui::Font::TextStyle::title3:
        return {20, 25};
    case ui::Font::TextStyle::title2:
        return {22, 28};
    }
    return {17, 22};
}

} // namespace

TextStyle textStyle(const ui::Font& font, bool monospacedDigit) {
    const StyleSize size = font.textStyle ? styleSize(*font.textStyle) : StyleSize{17, 22};
    const bool semibold =
        font.weight == ui::Font::Weight::semibold || font.textStyle == ui::Font::TextStyle::headline;
    return {
        .weight = semibold ? FontWeight::semibold : FontWeight::regular,
        .pointSize = size.pointSize,
        .lineHeight = size.lineHeight,
        .tabularDigits = font.monospacedDigit || monospacedDigit,
    };
}

} // namespace tessary::render
