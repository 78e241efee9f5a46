#pragma once

#include <optional>

namespace tessary::ui {

// A font of the view toolkit: a text style, optionally with a design and weight, optionally with
// digits of equal width. Only the members that are set appear in a dump.
struct Font {
    enum class TextStyle { caption2, caption, subheadline, headline, title3, title2 };
    enum class Design { rounded };
    enum class Weight { semibold };

    std::optional<TextStyle> textStyle;
    std::optional<Design> design;
    std::optional<Weight> weight;
    bool monospacedDigit = false;

    static const Font caption2;
    static const Font caption;
    static const Font subheadline;
    static const Font headline;

    // Font.system(_:design:weight:) with no weight given.
    [[nodiscard]] static constexpr Font system(TextStyle style, std::optional<Design> design = std::nullopt) {
        return Font{.textStyle = style, .design = design};
    }
    // Font.weight(_:)
    [[nodiscard]] constexpr Font withWeight(Weight w) const {
        Font copy = *this;
        copy.weight = w;
        return copy;
    }
    // Font.monospacedDigit()
    [[nodiscard]] constexpr Font withMonospacedDigit() const {
        Font copy = *this;
        copy.monospacedDigit = true;
        return copy;
    }

    friend constexpr bool operator==(const Font&, const Font&) = default;
};

inline constexpr Font Font::caption2{.textStyle = TextStyle::caption2};
inline constexpr Font Font::caption{.textStyle = TextStyle::caption};
inline constexpr Font Font::subheadline{.textStyle = TextStyle::subheadline};
inline constexpr Font Font::headline{.textStyle = TextStyle::headline};

} // namespace tessary::ui
