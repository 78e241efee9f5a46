#include "render/geometry/svg_path_data.h"

#include "render/render_error.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace tessary::render::geometry {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class PathDataReader {
public:
    explicit PathDataReader(std::string_view data) : data_(data) {}

    Path read() {
        skipSpace();
        char command = 0;
        while (pos_ < data_.size()) {
            const char c = data_[pos_];
            if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos) {
                command = c;
                ++pos_;
            } else {
                // The last command repeats with the next set of numbers, after an optional comma.
                if (c == ',' && command != 0)
                    skipSeparator();
                if (command == 0 || command == 'Z' || command == 'z' || !startsNumber())
                    fail("a path command");
            }
            if (path_.empty() && command != 'M' && command != 'm')
                fail("a move to start the path");
            apply(command);
            // A move's further coordinates are lines.
            if (command == 'M')
                command = 'L';
            else if (command == 'm')
                command = 'l';
            skipSpace();
        }
        return std::move(path_);
    }

private:
    [[noreturn]] void fail(std::string_view expected) const {
        throw RenderError("path data: expected " + std::string(expected) + " at offset "
                          + std::to_string(pos_));
    }

    void skipSpace() {
        while (pos_ < data_.size() && isSpace(data_[pos_]))
            ++pos_;
    }
    // Spaces and at most one comma.
    void skipSeparator() {
        skipSpace();
        if (pos_ < data_.size() && data_[pos_] == ',') {
            ++pos_;
            skipSpace();
        }
    }
    bool startsNumber() const {
        if (pos_ >= data_.size())
            return false;
        const char c = data_[pos_];
        return isDigit(c) || c == '.' || c == '-' || c == '+';
    }

    double number() {
        skipSeparator();
        const std::size_t start = pos_;
        std::size_t i = pos_;
        if (i < data_.size() && (data_[i] == '+' || data_[i] == '-'))
            ++i;
        const std::size_t digitsFrom = i;
        while (i < data_.size() && isDigit(data_[i]))
            ++i;
        bool digits = i > digitsFrom;
        if (i < data_.size() && data_[i] == '.') {
            const std::size_t fractionFrom = ++i;
            while (i < data_.size() && isDigit(data_[i]))
                ++i;
            digits = digits || i > fractionFrom;
        }
        if (!digits)
            fail("a number");
        if (i < data_.size() && (data_[i] == 'e' || data_[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < data_.size() && (data_[j] == '+' || data_[j] == '-'))
                ++j;
            if (j < data_.size() && isDigit(data_[j])) {
                while (j < data_.size() && isDigit(data_[j]))
                    ++j;
                i = j;
            }
        }
        // from_chars takes no leading '+'.
        const std::size_t from = data_[start] == '+' ? start + 1 : start;
        double value = 0;
        const auto [end, error] = std::from_chars(data_.data() + from, data_.data() + i, value);
        if (error != std::errc() || end != data_.data() + i || !std::isfinite(value))
            fail("a finite number");
        pos_ = i;
        return value;
    }

    bool flag() {
        skipSeparator();
        if (pos_ < data_.size() && (data_[pos_] == '0' || data_[pos_] == '1'))
            return data_[pos_++] == '1';
        fail("an arc flag (0 or 1)");
    }

    Point point(bool relative) {
        const double x = number();
        const double y = number();
        return relative ? Point{current_.x + x, current_.y + y} : Point{x, y};
    }

    void moveTo(Point to) {
        path_.push_back({PathElement::Kind::move, to});
        current_ = start_ = to;
    }
    void lineTo(Point to) {
        openAfterClose();
        path_.push_back({PathElement::Kind::line, to});
        current_ = to;
    }
    void cubicTo(Point c1, Point c2, Point to) {
        openAfterClose();
        path_.push_back({PathElement::Kind::cubic, to, c1, c2});
        current_ = to;
    }
    // A drawing command right after a close starts a new subpath at the closed one's start.
    void openAfterClose() {
        if (path_.back().kind == PathElement::Kind::close)
            path_.push_back({PathElement::Kind::move, start_});
    }

    void apply(char command) {
        const bool relative = command >= 'a';
        const char upper = static_cast<char>(relative ? command - ('a' - 'A') : command);
        Point cubicControl = current_; // the second control point of a cubic, for a smooth one
        Point quadControl = current_;  // the control point of a quadratic, for a smooth one
        switch (upper) {
        case 'M':
            moveTo(point(relative));
            break;
        case 'L':
            lineTo(point(relative));
            break;
        case 'H': {
            const double x = number();
            lineTo({relative ? current_.x + x : x, current_.y});
            break;
        }
        case 'V': {
            const double y = number();
            lineTo({current_.x, relative ? current_.y + y : y});
            break;
        }
        case 'C': {
            const Point c1 = point(relative);
            const Point c2 = point(relative);
            cubicTo(c1, c2, point(relative));
            cubicControl = c2;
            break;
        }
        case 'S': {
            const Point c1 = previous_ == 'C' ? reflect(lastCubicControl_) : current_;
            const Point c2 = point(relative);
            cubicTo(c1, c2, point(relative));
            cubicControl = c2;
            break;
        }
        case 'Q': {
            const Point c = point(relative);
            quadraticTo(c, point(relative));
            quadControl = c;
            break;
        }
        case 'T': {
            const Point c = previous_ == 'Q' ? reflect(lastQuadControl_) : current_;
            quadraticTo(c, point(relative));
            quadControl = c;
            break;
        }
        case 'A': {
            const double rx = number();
            const double ry = number();
            const double rotation = number();
            const bool large = flag();
            const bool sweep = flag();
            arcTo(rx, ry, rotation, large, sweep, point(relative));
            break;
        }
        case 'Z':
            if (path_.back().kind != PathElement::Kind::close)
                path_.push_back({PathElement::Kind::close, start_});
            current_ = start_;
            break;
        }
        previous_ = upper == 'S' ? 'C' : upper == 'T' ? 'Q' : upper;
        lastCubicControl_ = cubicControl;
        lastQuadControl_ = quadControl;
    }

    Point reflect(Point control) const { return {2 * current_.x - control.x, 2 * current_.y - control.y}; }

    void quadraticTo(Point control, Point to) {
        const Point from = current_;
        cubicTo({from.x + 2.0 / 3 * (control.x - from.x), from.y + 2.0 / 3 * (control.y - from.y)},
                {to.x + 2.0 / 3 * (control.x - to.x), to.y + 2.0 / 3 * (control.y - to.y)}, to);
    }

    // An elliptical arc as cubics of at most a quarter turn each, from its endpoint form through its
    // centre form; radii too small to reach the end point grow until they do.
    void arcTo(double rx, double ry, double rotationDegrees, bool large, bool sweep, Point to) {
        const Point from = current_;
        if (from == to)
            return;
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0 || ry == 0)
            return lineTo(to);
        const double phi = rotationDegrees * std::numbers::pi / 180;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        if (const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry); lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        double factor = std::sqrt(std::max(0.0, numerator / denominator));
        if (large == sweep)
            factor = -factor;
        const double cx1 = factor * rx * y1 / ry;
        const double cy1 = -factor * ry * x1 / rx;
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x + to.x) / 2;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y + to.y) / 2;

        const double startAngle = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        double sweepAngle = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - startAngle;
        if (sweep && sweepAngle < 0)
            sweepAngle += 2 * std::numbers::pi;
        else if (!sweep && sweepAngle > 0)
            sweepAngle -= 2 * std::numbers::pi;

        const auto onEllipse = [&](double u, double v) {
            return Point{cx + rx * cosPhi * u - ry * sinPhi * v, cy + rx * sinPhi * u + ry * cosPhi * v};
        };
        const int segments =
            std::max(1, static_cast<int>(std::ceil(std::abs(sweepAngle) / (std::numbers::pi / 2) - 1e-9)));
        const double step = sweepAngle / segments;
        const double handle = 4.0 / 3 * std::tan(step / 4);
        for (int i = 0; i < segments; ++i) {
            const double a = startAngle + i * step, b = a + step;
            const double cosA = std::cos(a), sinA = std::sin(a), cosB = std::cos(b), sinB = std::sin(b);
            cubicTo(onEllipse(cosA - handle * sinA, sinA + handle * cosA),
                    onEllipse(cosB + handle * sinB, sinB - handle * cosB),
                    i + 1 == segments ? to : onEllipse(cosB, sinB));
        }
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    Path path_;
    Point current_{};
    Point start_{};
    char previous_ = 0;
    Point lastCubicControl_{};
    Point lastQuadControl_{};
};

} // namespace

Path parseSvgPathData(std::string_view data) {
    return PathDataReader(data).read();
}

} // namespace tessary::render::geometry
