#include "render/geometry/svg_path_data.h"
#include "render/render_error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace tessary::render {
namespace {

// The path in a short absolute form, numbers to three decimals: "M0 0 L10 0 C1 2 3 4 5 6 Z".
std::string describe(const geometry::Path& path) {
    std::ostringstream out;
    const auto point = [&](geometry::Point p) {
        const auto round = [](double v) {
            return std::round(v * 1000) / 1000 + 0.0;
        };
        out << round(p.x) << ' ' << round(p.y);
    };
    for (const geometry::PathElement& e : path) {
        if (out.tellp() > 0)
            out << ' ';
        switch (e.kind) {
        case geometry::PathElement::Kind::move:
            out << 'M';
            point(e.to);
            break;
        case geometry::PathElement::Kind::line:
            out << 'L';
            point(e.to);
            break;
        case geometry::PathElement::Kind::cubic:
            out << 'C';
            point(e.control1);
            out << ' ';
            point(e.control2);
            out << ' ';
            point(e.to);
            break;
        case geometry::PathElement::Kind::close:
            out << 'Z';
            break;
        }
    }
    return out.str();
}

TEST(SvgPathData, ReadsEveryCommandAsLinesAndCubics) {
    const struct {
        const char* data;
        const char* path;
    } cases[] = {
        {"M1 2L3 4", "M1 2 L3 4"},
        {"m1 1 2 0 0 2z", "M1 1 L3 1 L3 3 Z"}, // a move's further pairs are lines
        {"M0 0H5V5h-5z", "M0 0 L5 0 L5 5 L0 5 Z"},
        {"M10 10l5 0zl0 5", "M10 10 L15 10 Z M10 10 L10 15"}, // after a close, from the subpath's start
        {"M0 0C0 10 10 10 10 0S20 -10 20 0", "M0 0 C0 10 10 10 10 0 C10 -10 20 -10 20 0"},
        {"M0 0c1 1 2 2 3 3s1 1 2 2", "M0 0 C1 1 2 2 3 3 C4 4 4 4 5 5"},
        {"M0 0S5 5 10 0", "M0 0 C0 0 5 5 10 0"}, // a smooth cubic after no cubic starts at the point
        {"M0 0Q15 15 30 0T60 0", "M0 0 C10 10 20 10 30 0 C40 -10 50 -10 60 0"},
        {"M.5.5L-1e1-2", "M0.5 0.5 L-10 -2"}, // numbers packed as the grammar allows
        {" M 1,2 , 3 4 ", "M1 2 L3 4"},
        {"M0 0A0 5 0 0 1 10 0", "M0 0 L10 0"}, // a zero radius draws a line
        {"M3 3A5 5 0 0 1 3 3", "M3 3"},        // an arc to its own start draws nothing
        {"", ""},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(describe(geometry::parseSvgPathData(c.data)), c.path) << c.data;
        } catch (const RenderError& error) {
            ADD_FAILURE() << c.data << ": " << error.what();
        }
    }
}

// Every point an arc's cubics pass through lies on its circle, and they turn the way the flags say.
TEST(SvgPathData, ArcsFollowTheirEllipse) {
    const struct {
        const char* data;
        geometry::Point center;
        double radius;
        geometry::Point through; // a point the arc passes
        std::size_t cubics;
    } cases[] = {
        {"M0 0A5 5 0 0 1 10 0", {5, 0}, 5, {5, -5}, 2}, // clockwise on screen: over the top
        {"M0 0A5 5 0 0 0 10 0", {5, 0}, 5, {5, 5}, 2},  // counter-clockwise: under
        {"M0 0A1 1 0 0 1 10 0", {5, 0}, 5, {5, -5}, 2}, // radii too small grow to reach the end
        {"M0 0a5 5 0 1010 0", {5, 0}, 5, {5, 5}, 2},    // packed flags
        {"M50 2A48 48 0 1 1 50 98", {50, 50}, 48, {98, 50}, 2},
        {"M0 5A5 5 0 1 1 5 0", {0, 0}, 5, {-5, 0}, 3}, // three quarters, the long way round
    };
    for (const auto& c : cases) {
        const geometry::Path path = geometry::parseSvgPathData(c.data);
        std::size_t cubics = 0;
        bool passes = false;
        for (const geometry::PathElement& e : path) {
            if (e.kind != geometry::PathElement::Kind::cubic)
                continue;
            ++cubics;
            EXPECT_NEAR(std::hypot(e.to.x - c.center.x, e.to.y - c.center.y), c.radius, 1e-6) << c.data;
            // The middle of the cubic lies on the circle too, to within a quarter circle's cubic error.
            const geometry::Point start = path[&e - path.data() - 1].to;
            const geometry::Point middle{(start.x + 3 * e.control1.x + 3 * e.control2.x + e.to.x) / 8,
                                         (start.y + 3 * e.control1.y + 3 * e.control2.y + e.to.y) / 8};
            EXPECT_NEAR(std::hypot(middle.x - c.center.x, middle.y - c.center.y), c.radius, c.radius * 3e-4)
                << c.data;
            passes = passes || std::hypot(e.to.x - c.through.x, e.to.y - c.through.y) < 1e-6;
        }
        EXPECT_EQ(cubics, c.cubics) << c.data;
        EXPECT_TRUE(passes) << c.data << ": " << describe(path);
    }
}

TEST(SvgPathData, RefusesWhatItCannotReadWithItsOffset) {
    const struct {
        const char* data;
        const char* message;
    } cases[] = {
        {"L1 1", "expected a move to start the path at offset 1"},
        {"M1", "expected a number at offset 2"},
        {"M1 2 x", "expected a path command at offset 5"},
        {"M1 2Z 3", "expected a path command at offset 6"},
        {"M0 0A1 1 0 2 0 3 3", "expected an arc flag (0 or 1) at offset 11"},
        {"M1e999 0", "expected a finite number at offset 1"},
        {"M1 2L3", "expected a number at offset 6"},
        {"M- 1", "expected a number at offset 1"},
    };
    for (const auto& c : cases) {
        try {
            (void)geometry::parseSvgPathData(c.data);
            ADD_FAILURE() << c.data << " was read";
        } catch (const RenderError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("path data: ") + c.message) << c.data;
        }
    }
}

} // namespace
} // namespace tessary::render
