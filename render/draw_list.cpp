#include "render/draw_list.h"

#include "render/font_face.h"

#include <algorithm>
#include <cmath>

namespace tessary::render {
namespace {

// The blur reaches three deviations past the content.
constexpr double blurReach = 1.5;

class Painter {
public:
    Painter(const Layout& layout, Point origin, Point rootGrows, DrawList& out)
        : layout_(layout), origin_(origin), rootGrows_(rootGrows), out_(out) {}

    void paint(BoxIndex index) {
        const Rect frame = layout_.frames[index].offsetBy(origin_);
        std::visit([&](const auto& box) { paintBox(index, box, frame); }, layout_.view.boxes[index].kind);
    }

private:
    void paintBox(BoxIndex, const StackBox& box, const Rect&) {
        for (BoxIndex child : box.children)
            paint(child);
    }
    void paintBox(BoxIndex index, const TextBox& box, const Rect& frame);
    void paintBox(BoxIndex, const SymbolBox& box, const Rect& frame) {
        if (box.symbol)
            out_.push_back(DrawImage{frame, DrawImage::SymbolImage{box.symbol, box.color}});
    }
    void paintBox(BoxIndex, const AssetBox& box, const Rect& frame) {
        if (box.svg)
            out_.push_back(DrawImage{frame, DrawImage::AssetImage{box.name, *box.svg}});
    }
    void paintBox(BoxIndex, const ShapeBox& box, const Rect& frame) {
        out_.push_back(DrawShape{geometry(box.shape, frame), box.color, box.strokeWidth});
    }
    void paintBox(BoxIndex, const PaddingBox& box, const Rect&) { paint(box.content); }
    void paintBox(BoxIndex, const FrameBox& box, const Rect&) { paint(box.content); }
    void paintBox(BoxIndex, const FixedSizeBox& box, const Rect&) { paint(box.content); }
    void paintBox(BoxIndex, const LayerBox& box, const Rect&) {
        paint(box.inFront ? box.content : box.layer);
        paint(box.inFront ? box.layer : box.content);
    }
    void paintBox(BoxIndex, const ClipBox& box, const Rect& frame) {
        out_.push_back(BeginClip{geometry(box.shape, frame)});
        paint(box.content);
        out_.push_back(EndGroup{});
    }
    void paintBox(BoxIndex, const BlurBox& box, const Rect& frame) {
        if (box.radius <= 0)
            return paint(box.content);
        const double reach = box.radius * blurReach;
        out_.push_back(BeginBlur{box.radius, frame.insetBy(-reach, -reach)});
        paint(box.content);
        out_.push_back(EndGroup{});
    }
    // Kept even at full opacity, so that a view whose opacity follows a flag is drawn alike either way.
    void paintBox(BoxIndex, const OpacityBox& box, const Rect&) {
        out_.push_back(BeginOpacity{box.value});
        paint(box.content);
        out_.push_back(EndGroup{});
    }

    static ShapeGeometry geometry(const ui::ShapeNode& shape, const Rect& frame) {
        return {shape.kind, frame, shape.cornerRadius, shape.style};
    }

    const Layout& layout_;
    Point origin_;
    Point rootGrows_;
    DrawList& out_;
};

// Leading lines sit on the left in a left-to-right layout and on the right in a right-to-left one.
ui::TextAlignment sideOf(ui::TextAlignment alignment, LayoutDirection direction) {
    if (direction == LayoutDirection::leftToRight || alignment == ui::TextAlignment::center)
        return alignment;
    return alignment == ui::TextAlignment::leading ? ui::TextAlignment::trailing : ui::TextAlignment::leading;
}

// A piece of one run that falls on a line.
struct Segment {
    const ShapedText* source;
    const ShapedText::Run* run;
    std::uint32_t begin, end; // bytes of source->text
    std::uint8_t level;
};

// The line's pieces in visual order: the runs that fall in [begin, end) and then, at the paragraph's
// level, the ellipsis, reordered by the bidirectional algorithm's rule L2 (every sequence at a level or
// above reversed, from the highest level down to the lowest odd one).
std::vector<Segment> visualSegments(const ShapedText& shaped, const TextLine& line,
                                    const ShapedText* ellipsis) {
    std::vector<Segment> segments;
    for (const ShapedText::Run& run : shaped.runs) {
        const std::uint32_t begin = std::max(run.begin, line.begin), end = std::min(run.end, line.end);
        if (begin < end)
            segments.push_back({&shaped, &run, begin, end, run.level});
    }
    if (line.ellipsis && ellipsis) {
        const std::uint8_t base = shaped.baseLevelAt(line.begin);
        for (const ShapedText::Run& run : ellipsis->runs)
            segments.push_back({ellipsis, &run, run.begin, run.end, base});
    }
    std::uint8_t highest = 0, lowestOdd = 255;
    for (const Segment& s : segments) {
        highest = std::max(highest, s.level);
        if (s.level % 2 == 1)
            lowestOdd = std::min(lowestOdd, s.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < segments.size();) {
            if (segments[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < segments.size() && segments[j].level >= level)
                ++j;
            std::reverse(segments.begin() + static_cast<std::ptrdiff_t>(i),
                         segments.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return segments;
}

// The end of the cluster that starts at byte `begin`.
std::uint32_t clusterEnd(const ShapedText& shaped, std::uint32_t begin) {
    const auto it =
        std::lower_bound(shaped.clusters.begin(), shaped.clusters.end(), begin,
                         [](const ShapedText::Cluster& c, std::uint32_t b) { return c.begin < b; });
    return it != shaped.clusters.end() && it->begin == begin ? it->end
                                                             : static_cast<std::uint32_t>(shaped.text.size());
}

void Painter::paintBox(BoxIndex index, const TextBox& box, const Rect& frame) {
    const TextLayout& text = layout_.texts[index];
    const ui::TextAlignment alignment = sideOf(box.alignment, layout_.view.layoutDirection);
    const TextStyle& style = box.rules.style;
    const double fontSize = style.pointSize * text.scale;
    const double lineHeight = style.lineHeight * text.scale;
    const FontMetrics& metrics = box.shaped->metrics;
    const double ink = (metrics.ascender + metrics.descender) * fontSize;
    std::optional<TextSetting> setting;
    if (box.timer)
        setting = textSetting(layout_, index, origin_, rootGrows_, alignment);
    double top = frame.y + (frame.height - text.size.height) / 2;
    for (std::size_t i = 0; i < text.lines.size(); ++i, top += lineHeight) {
        const TextLine& line = text.lines[i];
        if (line.begin == line.end && !line.ellipsis)
            continue;
        const double room = frame.width - line.width;
        const double left = frame.x
                            + (alignment == ui::TextAlignment::leading  ? 0
                               : alignment == ui::TextAlignment::center ? room / 2
                                                                        : room);
        const double baseline = top + (lineHeight - ink) / 2 + metrics.ascender * fontSize;
        DrawText run{
            .text = text.lineText(*box.shaped, i),
            .weight = style.weight,
            .fontSize = fontSize,
            .tabularDigits = style.tabularDigits,
            .color = box.color,
            .origin = {left, baseline},
            .width = line.width,
            .anchor = {alignment == ui::TextAlignment::leading  ? left
                       : alignment == ui::TextAlignment::center ? left + line.width / 2
                                                                : left + line.width,
                       baseline},
            .anchorKind = alignment == ui::TextAlignment::leading  ? DrawText::Anchor::start
                          : alignment == ui::TextAlignment::center ? DrawText::Anchor::middle
                                                                   : DrawText::Anchor::end,
            .box = frame,
            .timer = box.timer,
            .setting = setting,
        };
        double pen = 0;
        for (const Segment& segment : visualSegments(*box.shaped, line, box.ellipsis.get())) {
            const ShapedText& source = *segment.source;
            const double scale = fontSize / segment.run->face->unitsPerEm();
            DrawText::Run out{
                .face = segment.run->face,
                .rightToLeft = segment.level % 2 == 1,
                .text = source.text.substr(segment.begin, segment.end - segment.begin),
                .x = pen,
            };
            std::optional<std::uint32_t> cell;
            double cellStart = pen;
            const auto closeCell = [&] {
                if (cell && style.tabularDigits)
                    run.cells.push_back({source.text.substr(*cell, clusterEnd(source, *cell) - *cell),
                                         left + (cellStart + pen) / 2});
            };
            for (const ShapedText::Glyph& g : segment.run->glyphs) {
                if (g.cluster < segment.begin || g.cluster >= segment.end)
                    continue;
                if (cell != g.cluster) {
                    closeCell();
                    cell = g.cluster;
                    cellStart = pen;
                }
                out.glyphs.push_back({.id = g.id,
                                      .x = pen + g.xOffset * scale,
                                      .y = -g.yOffset * scale,
                                      .cluster = g.cluster - segment.begin});
                pen += g.advance * scale;
            }
            closeCell();
            out.width = pen - out.x;
            // Neighbours of one face and direction are one run: a line and its ellipsis, or pieces of
            // one script that the shaper took apart.
            if (!run.runs.empty() && run.runs.back().face == out.face
                && run.runs.back().rightToLeft == out.rightToLeft) {
                DrawText::Run& last = run.runs.back();
                DrawText::Run& first = out.rightToLeft ? out : last; // the one that comes first in the text
                DrawText::Run& second = out.rightToLeft ? last : out;
                for (DrawText::Glyph& g : second.glyphs)
                    g.cluster += static_cast<std::uint32_t>(first.text.size());
                std::string joined = first.text + second.text;
                last.glyphs.insert(last.glyphs.end(), out.glyphs.begin(), out.glyphs.end());
                last.text = std::move(joined);
                last.width += out.width;
            } else {
                run.runs.push_back(std::move(out));
            }
        }
        out_.push_back(std::move(run));
    }
}

} // namespace

DrawList drawList(const Layout& layout, Point origin, Point rootGrows) {
    DrawList out;
    if (!layout.view.boxes.empty())
        Painter(layout, origin, rootGrows, out).paint(0);
    return out;
}

} // namespace tessary::render
