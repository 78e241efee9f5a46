#include "render/display/rgba.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::display {
namespace {

double unit(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

constexpr Rgba bytes(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0, 1};
}

Rgba named(ui::Color::Name name, Appearance appearance) {
    const bool light = appearance == Appearance::light;
    switch (name) {
    case ui::Color::Name::red:
        return light ? bytes(255, 59, 48) : bytes(255, 69, 58);
    case ui::Color::Name::green:
        return light ? bytes(52, 199, 89) : bytes(48, 209, 88);
    case ui::Color::Name::orange:
        return light ? bytes(255, 149, 0) : bytes(255, 159, 10);
    case ui::Color::Name::white:
        return {1, 1, 1, 1};
    }
    return {1, 1, 1, 1};
}

} // namespace

Rgba resolve(const ui::Color& color, Appearance appearance) {
    Rgba out = std::visit(
        [appearance](const auto& c) -> Rgba {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, ui::Color::Named>) {
                Rgba base = named(c.name, appearance);
                base.alpha = c.opacity;
                return base;
            } else if constexpr (std::is_same_v<T, ui::Color::RGB>) {
                return {c.red, c.green, c.blue, c.opacity};
            } else {
                return {c.white, c.white, c.white, c.opacity};
            }
        },
        color.value());
    return {unit(out.red), unit(out.green), unit(out.blue), unit(out.alpha)};
}

} // namespace tessary::render::display
