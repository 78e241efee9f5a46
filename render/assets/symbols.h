#pragma once

#include <span>
#include <string_view>

namespace tessary::render::assets {

// One filled outline of a symbol, as SVG path data in the symbol's design box.
struct SymbolPath {
    std::string_view data;
    bool evenOdd; // controls the fill rule: true cuts overlapping subpaths out
};

// A vector glyph of our own that stands in for a system symbol of the same name. It is drawn in the
// foreground colour, in a box of `width` by `height` ems of the font in effect; its paths are laid out
// in a design box of 100 units per em.
struct Symbol {
    std::string_view name;
    double width;  // in ems
    double height; // in ems
    std::span<const SymbolPath> paths;

    [[nodiscard]] constexpr double designWidth() const { return width * 100; }
    [[nodiscard]] constexpr double designHeight() const { return height * 100; }
};

// The symbol drawn for `name`, or none for a name the renderer does not know (drawn as nothing,
// taking no space).
[[nodiscard]] const Symbol* symbolNamed(std::string_view name);

} // namespace tessary::render::assets
