#include "render/geometry/shape_path.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tessary::render {
namespace {

using Kind = ui::ShapeNode::Kind;
using ui::RoundedCornerStyle;

// Every point the outline passes through or pulls towards.
std::vector<geometry::Point> points(const geometry::Path& path) {
    std::vector<geometry::Point> out;
    for (const auto& e : path) {
        if (e.kind == geometry::PathElement::Kind::close)
            continue;
        if (e.kind == geometry::PathElement::Kind::cubic)
            out.insert(out.end(), {e.control1, e.control2});
        out.push_back(e.to);
    }
    return out;
}

// The outline's extent, from the points a cubic passes through and its handles (which bound it).
geometry::Rect extent(const geometry::Path& path) {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const geometry::Point& p : points(path)) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x),
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool passesThrough(const geometry::Path& path, geometry::Point p) {
    for (const auto& e : path)
        if (e.kind != geometry::PathElement::Kind::close && std::abs(e.to.x - p.x) < 1e-3
            && std::abs(e.to.y - p.y) < 1e-3)
            return true;
    return false;
}

TEST(ShapePath, ShapesFillTheirFrameAsTheToolkitDrawsThem) {
    const struct {
        const char* name;
        geometry::ShapeGeometry shape;
        geometry::Rect extent;
    } cases[] = {
        {"circle: the largest one, centred", {Kind::circle, {0, 0, 60, 20}}, {20, 0, 20, 20}},
        {"capsule: ends across the shorter side",
         {Kind::capsule, {0, 0, 60, 20}, 0, RoundedCornerStyle::continuous},
         {0, 0, 60, 20}},
        {"rounded rectangle",
         {Kind::roundedRectangle, {5, 5, 46, 46}, 10.81, RoundedCornerStyle::continuous},
         {5, 5, 46, 46}},
        {"radius beyond half the shorter side", {Kind::roundedRectangle, {0, 0, 40, 10}, 30}, {0, 0, 40, 10}},
    };
    for (const auto& c : cases) {
        const geometry::Rect e = extent(shapePath(c.shape));
        EXPECT_NEAR(e.x, c.extent.x, 1e-9) << c.name;
        EXPECT_NEAR(e.y, c.extent.y, 1e-9) << c.name;
        EXPECT_NEAR(e.width, c.extent.width, 1e-9) << c.name;
        EXPECT_NEAR(e.height, c.extent.height, 1e-9) << c.name;
    }
}

TEST(ShapePath, ContinuousCornersStartEarlierAndMeetTheCircleAt45Degrees) {
    const double r = 10;
    const geometry::Path continuous =
        geometry::shapePath({Kind::roundedRectangle, {0, 0, 100, 100}, r, RoundedCornerStyle::continuous});
    const geometry::Path circular =
        geometry::shapePath({Kind::roundedRectangle, {0, 0, 100, 100}, r, RoundedCornerStyle::circular});
    EXPECT_TRUE(passesThrough(continuous, {100 - 1.528665 * r, 0}))
        << "top edge ends 1.53 radii before the corner";
    EXPECT_TRUE(passesThrough(circular, {100 - r, 0}));
    const double m = r * (1 - std::sqrt(0.5));
    EXPECT_TRUE(passesThrough(continuous, {100 - m, m}))
        << "the corner's middle lies on the circle of radius r";
    // Both handles of a continuous corner's first half lie on the edge, so the curvature starts at zero.
    for (const auto& e : continuous)
        if (e.kind == geometry::PathElement::Kind::cubic && std::abs(e.to.x - (100 - m)) < 1e-9
            && std::abs(e.to.y - m) < 1e-9) {
            EXPECT_DOUBLE_EQ(e.control1.y, 0);
            EXPECT_DOUBLE_EQ(e.control2.y, 0);
        }
}

TEST(ShapePath, InsetKeepsAStrokeInsideTheOutline) {
    const geometry::ShapeGeometry rim{
        Kind::roundedRectangle, {0, 0, 46, 46}, 10.81, RoundedCornerStyle::continuous};
    const geometry::ShapeGeometry inset = insetShape(rim, 0.25);
    EXPECT_EQ(inset.rect, (geometry::Rect{0.25, 0.25, 45.5, 45.5}));
    EXPECT_DOUBLE_EQ(inset.cornerRadius, 10.56);
    EXPECT_EQ(insetShape(rim, 100).rect, (geometry::Rect{23, 23, 0, 0})) << "never turned inside out";
    EXPECT_EQ(geometry::insetShape({Kind::roundedRectangle, {0, 0, 10, 10}, 1}, 2).cornerRadius, 0);
}

} // namespace
} // namespace tessary::render
