#include "render/geometry/shape_path.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::geometry {
namespace {

constexpr double kappa = 0.5522847498307936; // a quarter circle as one cubic
// A continuous corner: how far before the corner point it starts, where its Bézier handles lie (in
// radii from the corner point), and the 45° point where its two halves meet.
constexpr double continuousExtent = 1.528665;
constexpr double continuousHandle = 0.949825;
constexpr double continuousInner = 0.585786;  // 2 - √2
constexpr double continuousMiddle = 0.292893; // 1 - 1/√2

Point along(Point corner, Point a, double ta, Point b, double tb) {
    return {corner.x + a.x * ta + b.x * tb, corner.y + a.y * ta + b.y * tb};
}

// A straight segment, left out where it would not move.
void lineTo(Path& path, Point to) {
    if (!path.empty() && path.back().kind != PathElement::Kind::close
        && std::abs(path.back().to.x - to.x) < 1e-7 && std::abs(path.back().to.y - to.y) < 1e-7)
        return;
    path.push_back({PathElement::Kind::line, to});
}

// Appends one corner drawn clockwise: from the edge along `a` (pointing from the corner back along the
// incoming edge) to the edge along `b` (the outgoing edge).
void corner(Path& path, Point c, Point a, Point b, double radius, double extent, bool continuous) {
    if (radius <= 0) {
        lineTo(path, c);
        return;
    }
    if (!continuous) {
        lineTo(path, along(c, a, radius, b, 0));
        path.push_back({PathElement::Kind::cubic, along(c, a, 0, b, radius),
                        along(c, a, radius * (1 - kappa), b, 0), along(c, a, 0, b, radius * (1 - kappa))});
        return;
    }
    const double inner = continuousInner * radius;
    const double handle = std::clamp(continuousHandle * radius, inner, extent);
    const double middle = continuousMiddle * radius;
    lineTo(path, along(c, a, extent, b, 0));
    path.push_back({PathElement::Kind::cubic, along(c, a, middle, b, middle), along(c, a, handle, b, 0),
                    along(c, a, inner, b, 0)});
    path.push_back({PathElement::Kind::cubic, along(c, a, 0, b, extent), along(c, a, 0, b, inner),
                    along(c, a, 0, b, handle)});
}

Path roundedRect(const Rect& r, double radius, bool continuous) {
    const double half = std::max(0.0, std::min(r.width, r.height) / 2);
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, half);
    const double extent = continuous ? std::min(radius * continuousExtent, half) : radius;
    Path path;
    path.push_back({PathElement::Kind::move, {r.x + extent, r.y}});
    corner(path, {r.maxX(), r.y}, {-1, 0}, {0, 1}, radius, extent, continuous);
    corner(path, {r.maxX(), r.maxY()}, {0, -1}, {-1, 0}, radius, extent, continuous);
    corner(path, {r.x, r.maxY()}, {1, 0}, {0, -1}, radius, extent, continuous);
    corner(path, {r.x, r.y}, {0, 1}, {1, 0}, radius, extent, continuous);
    path.push_back({PathElement::Kind::close, {}});
    return path;
}

} // namespace

Path shapePath(const ShapeGeometry& shape) {
    const Rect& r = shape.rect;
    const bool continuous = shape.style == ui::RoundedCornerStyle::continuous;
    switch (shape.kind) {
    case ui::ShapeNode::Kind::circle: {
        const double d = std::max(0.0, std::min(r.width, r.height));
        const Rect square{r.x + (r.width - d) / 2, r.y + (r.height - d) / 2, d, d};
        return roundedRect(square, d / 2, false);
    }
    case ui::ShapeNode::Kind::capsule:
        // A continuous capsule keeps round ends: its corners cannot reach past the middle of the ends.
        return roundedRect(r, std::min(r.width, r.height) / 2, continuous);
    case ui::ShapeNode::Kind::roundedRectangle:
        return roundedRect(r, shape.cornerRadius, continuous);
    }
    return {};
}

ShapeGeometry insetShape(const ShapeGeometry& shape, double amount) {
    ShapeGeometry inset = shape;
    const double most = std::max(0.0, std::min(shape.rect.width, shape.rect.height) / 2);
    amount = std::clamp(amount, 0.0, most);
    inset.rect = shape.rect.insetBy(amount, amount);
    inset.cornerRadius = std::max(0.0, shape.cornerRadius - amount);
    return inset;
}

} // namespace tessary::render::geometry
