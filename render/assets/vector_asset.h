#pragma once

#include "render/display/rgba.h"
#include "render/geometry/geometry.h"
#include "render/geometry/shape_path.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessary::render::assets {

// A colour stop of a gradient; offsets rise from 0 to 1.
struct GradientStop {
    double offset;
    display::Rgba color;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// A gradient's geometry is in the painted shape's bounding box (0...1 across it) unless
// `userSpace`, then in the asset's own coordinates. Beyond its ends a gradient keeps its end colours.
struct LinearGradient {
    geometry::Point from; // where the first stop lies
    geometry::Point to;   // where the last stop lies
    bool userSpace = false;
    std::vector<GradientStop> stops;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};
struct RadialGradient {
    geometry::Point center; // of the circle where the last stop lies
    double radius;
    geometry::Point focus; // where the first stop lies
    bool userSpace = false;
    std::vector<GradientStop> stops;
    friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

using AssetPaint = std::variant<display::Rgba, LinearGradient, RadialGradient>;

// One filled outline of an asset.
struct AssetShape {
    geometry::Path path;
    AssetPaint fill;
    bool evenOdd = false; // controls the fill rule: true cuts overlapping subpaths out
    double opacity = 1;   // the element's opacity times its fill opacity
    friend bool operator==(const AssetShape&, const AssetShape&) = default;
};

// An image asset drawn from vectors: its shapes back to front, in its viewBox's coordinates.
struct VectorAsset {
    geometry::Rect viewBox;
    std::vector<AssetShape> shapes;
    friend bool operator==(const VectorAsset&, const VectorAsset&) = default;
};

// Reads the SVG that image assets are written in: a root <svg> with a viewBox (or a width and height),
// <defs> holding <linearGradient> and <radialGradient> with their <stop>s, and filled <rect> (with
// rx/ry) and <path> elements painted with a colour ("#rgb", "#rrggbb", "black", "white", "none") or a
// gradient ("url(#id)"), with opacity and fill-opacity. Anything else — another element, a stroke, a
// transform, a style, a gradient that repeats — throws RenderError naming it, rather than being drawn
// differently from the asset's SVG. `name` is the asset's name, for the messages.
[[nodiscard]] VectorAsset parseVectorAsset(std::string_view svg, std::string_view name);

} // namespace tessary::render::assets
