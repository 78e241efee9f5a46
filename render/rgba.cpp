#include "render/rgba.h"

#include <algorithm>
#include <cmath>

namespace tessary::render {
namespace {

double unit(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

Rgba named(ui::Color::Name name) {
    switch (name) {
    case ui::Color::Name::red:
        return {1.0, 69 / 255.0, 58 / 255.0, 1};
    case ui::Color::Name::green:
        return {48 / 255.0, 209 / 255.0, 88 / 255.0, 1};
    case ui::Color::Name::orange:
        return {1.0, 159 / 255.0, 10 / 255.0, 1};
    case ui::Color::Name::white:
        return {1, 1, 1, 1};
    }
    return {1, 1, 1, 1};
}

} // namespace

Rgba resolve(const ui::Color& color) {
    Rgba out = std::visit(
        [](const auto& c) -> Rgba {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, ui::Color::Named>) {
                Rgba base = named(c.name);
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

} // namespace tessary::render
