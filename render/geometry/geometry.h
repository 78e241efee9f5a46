#pragma once

#include <optional>

namespace tessary::render::geometry {

// A length pair in points.
struct Size {
    double width = 0;
    double height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Point {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned rectangle in points; y grows downwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] constexpr double maxX() const { return x + width; }
    [[nodiscard]] constexpr double maxY() const { return y + height; }
    [[nodiscard]] constexpr Size size() const { return {width, height}; }
    [[nodiscard]] constexpr Rect offsetBy(Point d) const { return {x + d.x, y + d.y, width, height}; }
    [[nodiscard]] constexpr Rect insetBy(double dx, double dy) const {
        return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
    }
    // The smallest rectangle that holds both.
    [[nodiscard]] constexpr Rect united(const Rect& other) const {
        const double left = x < other.x ? x : other.x, top = y < other.y ? y : other.y;
        const double right = maxX() > other.maxX() ? maxX() : other.maxX();
        const double bottom = maxY() > other.maxY() ? maxY() : other.maxY();
        return {left, top, right - left, bottom - top};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// What a parent offers a child: per axis a length, infinity (as much as the child wants), or none (the
// child's ideal length).
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
    friend constexpr bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

} // namespace tessary::render::geometry
