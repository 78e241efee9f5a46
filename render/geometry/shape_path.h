#pragma once

#include "platform/ui/view_nodes.h"
#include "render/geometry/geometry.h"

#include <vector>

namespace tessary::render::geometry {

// A shape placed in a rectangle: what a shape view draws in the frame it was given.
struct ShapeGeometry {
    ui::ShapeNode::Kind kind = ui::ShapeNode::Kind::roundedRectangle;
    Rect rect;               // controls the frame the shape fills
    double cornerRadius = 0; // controls the corners of a rounded rectangle
    ui::RoundedCornerStyle style =
        ui::RoundedCornerStyle::circular; // controls circular or continuous corners
    friend bool operator==(const ShapeGeometry&, const ShapeGeometry&) = default;
};

// An outline made of straight lines and cubic Béziers, in absolute coordinates.
struct PathElement {
    enum class Kind { move, line, cubic, close };
    Kind kind;
    Point to;
    Point control1{}; // cubic only
    Point control2{}; // cubic only
    friend bool operator==(const PathElement&, const PathElement&) = default;
};
using Path = std::vector<PathElement>;

// The shape's outline: a circle is the largest one centred in the frame; a capsule's ends are half
// circles across its shorter side; a rounded rectangle's corner radius is at most half its shorter side.
// Continuous corners leave the straight edges with no jump in curvature: each corner starts 1.528 radii
// before the corner point and is drawn as two cubic Béziers that meet the circle of that radius at 45°.
[[nodiscard]] Path shapePath(const ShapeGeometry& shape);

// The shape moved inwards by `amount` on every side, as a stroke kept inside the outline is drawn along.
[[nodiscard]] ShapeGeometry insetShape(const ShapeGeometry& shape, double amount);

} // namespace tessary::render::geometry
