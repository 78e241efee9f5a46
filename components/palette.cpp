#include "components/palette.h"

namespace tessary::components {

const ui::Color& panelBackgroundColor() {
    static const ui::Color color = ui::Color::sRGB(0.10, 0.10, 0.11, 1.0);
    return color;
}

const ui::Color& actionForegroundColor() {
    static const ui::Color color = ui::Color::white;
    return color;
}

const ui::Color& secondaryTextColor() {
    static const ui::Color color = ui::Color::white.opacity(0.62);
    return color;
}

} // namespace tessary::components
