#include "render/draw/fit_warnings.h"

#include "render/draw/draw_list.h"
#include "render/layout/drawn_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessary::render::draw {
namespace {

// The most characters a warning quotes of a text, and of what a cut shows of it.
constexpr std::size_t quotedCharacters = 40;
constexpr std::size_t quotedShown = 120;

// `text` in quotes, its line breaks as spaces, cut after `most` characters (with "…", also when only its
// start was shaped).
std::string quoted(std::string_view text, bool more = false, std::size_t most = quotedCharacters) {
    std::string out = "\"";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80 && characters++ == most) {
            more = true;
            break;
        }
        out += text[i] == '\n' ? ' ' : text[i];
    }
    if (more)
        out += "\u2026";
    return out + "\"";
}

// A shape as the rectangle its corners are rounded around and their radius: a point is inside the shape
// when it is no further than the radius from that rectangle.
struct RoundedCore {
    geometry::Rect core;
    double radius;
};

RoundedCore roundedCore(const geometry::ShapeGeometry& shape) {
    const geometry::Rect& r = shape.rect;
    const double half = std::max(0.0, std::min(r.width, r.height) / 2);
    switch (shape.kind) {
    case ui::ShapeNode::Kind::circle:
        return {{r.x + r.width / 2, r.y + r.height / 2, 0, 0}, half};
    case ui::ShapeNode::Kind::capsule:
        return {r.insetBy(half, half), half};
    case ui::ShapeNode::Kind::roundedRectangle: {
        // Continuous corners are taken as circular ones: they differ by less than the slack that counts.
        const double radius = std::clamp(shape.cornerRadius, 0.0, half);
        return {r.insetBy(radius, radius), radius};
    }
    }
    return {r, 0};
}

// The distance from a rectangle to another, 0 where they meet.
double distance(const geometry::Rect& a, const geometry::Rect& b) {
    const double dx = std::max({0.0, b.x - a.maxX(), a.x - b.maxX()});
    const double dy = std::max({0.0, b.y - a.maxY(), a.y - b.maxY()});
    return std::hypot(dx, dy);
}

enum class Fit { inside, clipped, outside };

Fit fitIn(const geometry::Rect& drawn, const geometry::ShapeGeometry& shape) {
    const RoundedCore shown = roundedCore(shape);
    if (distance(drawn, shown.core) >= shown.radius - visiblyClipped)
        return Fit::outside;
    for (const geometry::Point corner :
         {geometry::Point{drawn.x, drawn.y}, geometry::Point{drawn.maxX(), drawn.y},
          geometry::Point{drawn.x, drawn.maxY()}, geometry::Point{drawn.maxX(), drawn.maxY()}})
        if (distance({corner.x, corner.y, 0, 0}, shown.core) > shown.radius + visiblyClipped)
            return Fit::clipped;
    return Fit::inside;
}

std::optional<geometry::Rect> intersection(const geometry::Rect& a, const geometry::Rect& b) {
    const double left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const double right = std::min(a.maxX(), b.maxX()), bottom = std::min(a.maxY(), b.maxY());
    if (right <= left || bottom <= top)
        return std::nullopt;
    return geometry::Rect{left, top, right - left, bottom - top};
}

// How far `ink` reaches past `box` on its furthest side.
double reachPast(const geometry::Rect& ink, const geometry::Rect& box) {
    return std::max({0.0, box.x - ink.x, box.y - ink.y, ink.maxX() - box.maxX(), ink.maxY() - box.maxY()});
}

// Where the shape that shows a view clips what it draws.
std::string clippedSentence(Fit fit) {
    return fit == Fit::outside ? " lies outside the presentation and does not show"
                               : " is clipped at the edge of the presentation";
}

} // namespace

std::vector<std::string> fitWarnings(const layout::Layout& layout, const Showing& showing,
                                     const display::DisplayEnvironment& display) {
    std::vector<std::string> warnings;
    const std::string where =
        std::string(showing.presentation) + " at text size "
        + std::string(display::contentSizeCategoryName(display.textSize)) + " on the "
        + std::string(display::device(display.device).name) + "-pt phone"
        + (display.layoutDirection == display::LayoutDirection::rightToLeft ? ", right to left" : "") + ": ";
    // A symbol or an image, drawn in its frame.
    const auto drawnIn = [&](const geometry::Rect& frame, const std::string& name) {
        if (frame.width > 0 && frame.height > 0)
            if (const Fit fit = fitIn(frame, showing.visible); fit != Fit::inside)
                warnings.push_back(where + name + clippedSentence(fit));
    };
    for (const layout::BoxIndex index : layout::drawnBoxes(layout)) {
        const geometry::Rect frame = layout.frames[index].offsetBy(showing.origin);
        std::visit(
            [&](const auto& box) {
                using T = std::decay_t<decltype(box)>;
                if constexpr (std::is_same_v<T, layout::TextBox>) {
                    const text::TextLayout& set = layout.texts[index];
                    const std::string name = "the text " + quoted(box.shaped->text, !box.shaped->complete);
                    if (set.cut) {
                        std::string shown;
                        for (std::size_t line = 0; line < set.lines.size(); ++line)
                            shown += (line > 0 ? " " : "") + set.lineText(*box.shaped, line);
                        const double least = std::isfinite(box.rules.minimumScaleFactor)
                                                 ? std::clamp(box.rules.minimumScaleFactor, 0.01, 1.0)
                                                 : 1.0;
                        const std::string how = least < 1 && set.scale <= least + 1e-9
                                                    ? " is shrunk to its minimum scale factor, "
                                                          + warningNumber(least) + ", and still cut to "
                                                    : " is cut to ";
                        warnings.push_back(where + name + how
                                           + (shown.empty() ? "nothing" : quoted(shown, false, quotedShown)));
                    }
                    const std::vector<DrawText> lines = textLines(layout, index, showing.origin);
                    std::optional<geometry::Rect> ink;
                    for (const DrawText& line : lines)
                        if (const auto lineInk = inkBounds(line))
                            ink = ink ? ink->united(*lineInk) : *lineInk;
                    if (!ink)
                        return;
                    const geometry::Rect glyphs = glyphBox(lines, frame);
                    if (const double past = reachPast(*ink, glyphs); past >= visiblyClipped)
                        warnings.push_back(where + name + " is clipped at its frame, which its glyphs reach "
                                           + warningNumber(past) + " pt past");
                    // What its box leaves of the glyphs is what the presentation may clip.
                    if (const auto drawn = intersection(*ink, glyphs)) {
                        if (const Fit fit = fitIn(*drawn, showing.visible); fit != Fit::inside)
                            warnings.push_back(where + name + clippedSentence(fit));
                    }
                } else if constexpr (std::is_same_v<T, layout::SymbolBox>) {
                    drawnIn(frame, "the symbol " + quoted(box.symbol->name));
                } else if constexpr (std::is_same_v<T, layout::AssetBox>) {
                    drawnIn(frame, "the image " + quoted(box.name));
                }
            },
            layout.view.boxes[index].kind);
    }
    return warnings;
}

std::string warningNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string s(buffer);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

} // namespace tessary::render::draw
