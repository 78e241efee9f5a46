#pragma once

#include "render/geometry/geometry.h"

#include <optional>
#include <string_view>

namespace tessary::render::assets {

// An SVG image asset taken apart so that it can be drawn inside another SVG document.
struct SvgAsset {
    geometry::Size size;      // the root's width and height, else those of its viewBox
    std::string_view viewBox; // the root's viewBox, else "0 0 width height"-like empty
    std::string_view content; // everything between the root element's tags
};

// Finds the root <svg> element of `svg`; none when there is no root element with a size.
[[nodiscard]] std::optional<SvgAsset> parseSvgAsset(std::string_view svg);

} // namespace tessary::render::assets
