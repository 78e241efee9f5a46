#pragma once

#include <variant>

namespace tessary::ui {

// A colour of the view toolkit: one of its named colours, or an sRGB colour given by components or
// by a white level. Every colour carries an opacity.
class Color {
public:
    enum class Name { red, green, orange, white };
    struct Named {
        Name name;
        double opacity = 1.0;
        bool opacityChanged = false; // set by .opacity(_:), so a dump shows it only then
        friend constexpr bool operator==(const Named&, const Named&) = default;
    };
    struct RGB {
        double red, green, blue, opacity;
        friend constexpr bool operator==(const RGB&, const RGB&) = default;
    };
    struct White {
        double white, opacity;
        friend constexpr bool operator==(const White&, const White&) = default;
    };

    static const Color red;
    static const Color green;
    static const Color orange;
    static const Color white;

    // Color(.sRGB, red:green:blue:opacity:)
    [[nodiscard]] static constexpr Color sRGB(double r, double g, double b, double alpha = 1.0) {
        return Color(RGB{r, g, b, alpha});
    }
    // Color(.sRGB, white:opacity:)
    [[nodiscard]] static constexpr Color sRGBWhite(double whiteLevel, double alpha = 1.0) {
        return Color(White{whiteLevel, alpha});
    }

    // Color.opacity(_:): the same colour with its opacity multiplied by `factor`.
    [[nodiscard]] constexpr Color opacity(double factor) const {
        Color copy = *this;
        std::visit(
            [factor](auto& c) {
                c.opacity *= factor;
                if constexpr (std::is_same_v<std::decay_t<decltype(c)>, Named>)
                    c.opacityChanged = true;
            },
            copy.value_);
        return copy;
    }

    [[nodiscard]] constexpr const std::variant<Named, RGB, White>& value() const { return value_; }
    friend constexpr bool operator==(const Color&, const Color&) = default;

private:
    constexpr explicit Color(std::variant<Named, RGB, White> value) : value_(value) {}
    std::variant<Named, RGB, White> value_;
};

inline constexpr Color Color::red{Named{Name::red}};
inline constexpr Color Color::green{Named{Name::green}};
inline constexpr Color Color::orange{Named{Name::orange}};
inline constexpr Color Color::white{Named{Name::white}};

} // namespace tessary::ui
