#include "render/draw/draw_list.h"

#include "render/text/font_face.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::draw {
namespace {

// The blur reaches three deviations past the content.
constexpr double blurReach = 1.5;

class Painter {
public:
    Painter(const layout::Layout& layout, geometry::Point origin, geometry::Point rootGrows, DrawList& out)
        : layout_(layout), origin_(origin), rootGrows_(rootGrows), out_(out) {}

    void paint(layout::BoxIndex index) {
        const geometry::Rect frame = layout_.frames[index].offsetBy(origin_);
        std::visit([&](const auto& box) { paintBox(index, box, frame); }, layout_.view.boxes[index].kind);
    }

private:
    void paintBox(layout::BoxIndex, const layout::StackBox& box, const geometry::Rect&) {
        for (layout::BoxIndex child : box.children)
            paint(child);
    }
    // A text's lines; clipped to their glyph box where their glyphs reach past it, as the platform clips
    // a text to its box.
    void paintBox(layout::BoxIndex index, const layout::TextBox&, const geometry::Rect& frame) {
        std::vector<DrawText> lines = textLines(layout_, index, origin_, rootGrows_);
        const geometry::Rect box = glyphBox(lines, frame);
        const bool clipped = std::ranges::any_of(lines, [&](const DrawText& line) {
            const std::optional<geometry::Rect> ink = inkBounds(line);
            return ink && !inkWithin(*ink, box);
        });
        if (clipped)
            out_.push_back(BeginClip{{.rect = box}});
        std::ranges::move(lines, std::back_inserter(out_));
        if (clipped)
            out_.push_back(EndGroup{});
    }
    void paintBox(layout::BoxIndex, const layout::SymbolBox& box, const geometry::Rect& frame) {
        if (box.symbol)
            out_.push_back(DrawImage{frame, DrawImage::SymbolImage{box.symbol, box.color}});
    }
    void paintBox(layout::BoxIndex, const layout::AssetBox& box, const geometry::Rect& frame) {
        if (box.svg)
            out_.push_back(DrawImage{frame, DrawImage::AssetImage{box.name, *box.svg}});
    }
    void paintBox(layout::BoxIndex, const layout::ShapeBox& box, const geometry::Rect& frame) {
        out_.push_back(DrawShape{geometry(box.shape, frame), box.color, box.strokeWidth});
    }
    void paintBox(layout::BoxIndex, const layout::PaddingBox& box, const geometry::Rect&) {
        paint(box.content);
    }
    void paintBox(layout::BoxIndex, const layout::FrameBox& box, const geometry::Rect&) {
        paint(box.content);
    }
    void paintBox(layout::BoxIndex, const layout::FixedSizeBox& box, const geometry::Rect&) {
        paint(box.content);
    }
    void paintBox(layout::BoxIndex, const layout::LayerBox& box, const geometry::Rect&) {
        paint(box.inFront ? box.content : box.layer);
        paint(box.inFront ? box.layer : box.content);
    }
    void paintBox(layout::BoxIndex, const layout::ClipBox& box, const geometry::Rect& frame) {
        out_.push_back(BeginClip{geometry(box.shape, frame)});
        paint(box.content);
        out_.push_back(EndGroup{});
    }
    void paintBox(layout::BoxIndex, const layout::BlurBox& box, const geometry::Rect& frame) {
        if (box.radius <= 0)
            return paint(box.content);
        const double reach = box.radius * blurReach;
        out_.push_back(BeginBlur{box.radius, frame.insetBy(-reach, -reach)});
        paint(box.content);
        out_.push_back(EndGroup{});
    }
    // Kept even at full opacity, so that a view whose opacity follows a flag is drawn alike either way.
    void paintBox(layout::BoxIndex, const layout::OpacityBox& box, const geometry::Rect&) {
        out_.push_back(BeginOpacity{box.value});
        paint(box.content);
        out_.push_back(EndGroup{});
    }

    static geometry::ShapeGeometry geometry(const ui::ShapeNode& shape, const geometry::Rect& frame) {
        return {shape.kind, frame, shape.cornerRadius, shape.style};
    }

    const layout::Layout& layout_;
    geometry::Point origin_;
    geometry::Point rootGrows_;
    DrawList& out_;
};

// Leading lines sit on the left in a left-to-right layout and on the right in a right-to-left one.
ui::TextAlignment sideOf(ui::TextAlignment alignment, display::LayoutDirection direction) {
    if (direction == display::LayoutDirection::leftToRight || alignment == ui::TextAlignment::center)
        return alignment;
    return alignment == ui::TextAlignment::leading ? ui::TextAlignment::trailing : ui::TextAlignment::leading;
}

// A piece of one run that falls on a line.
struct Segment {
    const text::ShapedText* source;
    const text::ShapedText::Run* run;
    std::uint32_t begin, end; // bytes of source->text
    std::uint8_t level;
};

// The line's pieces in visual order: the runs that fall in [begin, end) and then the ellipsis, reordered
// by the bidirectional algorithm's rule L2 (every sequence at a level or above reversed, from the
// highest level down to the lowest odd one). The ellipsis takes the level of the last character shown,
// so that it follows the text it cuts in that text's direction: on the left of an Arabic or Hebrew line,
// and right after the digits of a number or a timer cut inside a right-to-left line ("3:…", not "…3:").
// A line that shows nothing puts it at the paragraph's level.
std::vector<Segment> visualSegments(const text::ShapedText& shaped, const text::TextLine& line,
                                    const text::ShapedText* ellipsis) {
    std::vector<Segment> segments;
    for (const text::ShapedText::Run& run : shaped.runs) {
        const std::uint32_t begin = std::max(run.begin, line.begin), end = std::min(run.end, line.end);
        if (begin < end)
            segments.push_back({&shaped, &run, begin, end, run.level});
    }
    if (line.ellipsis && ellipsis) {
        const std::uint8_t level = segments.empty() ? shaped.baseLevelAt(line.begin) : segments.back().level;
        for (const text::ShapedText::Run& run : ellipsis->runs)
            segments.push_back({ellipsis, &run, run.begin, run.end, level});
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
std::uint32_t clusterEnd(const text::ShapedText& shaped, std::uint32_t begin) {
    const auto it =
        std::lower_bound(shaped.clusters.begin(), shaped.clusters.end(), begin,
                         [](const text::ShapedText::Cluster& c, std::uint32_t b) { return c.begin < b; });
    return it != shaped.clusters.end() && it->begin == begin ? it->end
                                                             : static_cast<std::uint32_t>(shaped.text.size());
}

} // namespace

bool inkWithin(const geometry::Rect& ink, const geometry::Rect& box) {
    return ink.x >= box.x - inkSlack && ink.y >= box.y - inkSlack && ink.maxX() <= box.maxX() + inkSlack
           && ink.maxY() <= box.maxY() + inkSlack;
}

geometry::Rect glyphBox(const std::vector<DrawText>& lines, const geometry::Rect& frame) {
    double top = frame.y, bottom = frame.maxY();
    for (const DrawText& line : lines) {
        for (const DrawText::Run& run : line.runs) {
            const text::FontMetrics& m = run.face->metrics();
            top = std::min(top, line.origin.y - m.ascender * line.fontSize);
            bottom = std::max(bottom, line.origin.y + m.descender * line.fontSize);
        }
    }
    return {frame.x, top, frame.width, bottom - top};
}

std::optional<geometry::Rect> inkBounds(const DrawText& line) {
    std::optional<geometry::Rect> bounds;
    for (const DrawText::Run& run : line.runs) {
        for (const DrawText::Glyph& glyph : run.glyphs) {
            const geometry::Point pen{line.origin.x + glyph.x, line.origin.y + glyph.y};
            std::optional<geometry::Rect> ink;
            if (!run.face->harfBuzzFont()) {
                // A face that no file backs (fixtures) inks its advance between ascender and descender.
                const text::FontMetrics& m = run.face->metrics();
                ink = geometry::Rect{pen.x, pen.y - m.ascender * line.fontSize, glyph.advance,
                                     (m.ascender + m.descender) * line.fontSize};
            } else if (const auto em = run.face->ink(glyph.id)) {
                ink = geometry::Rect{pen.x + em->x * line.fontSize, pen.y + em->y * line.fontSize,
                                     em->width * line.fontSize, em->height * line.fontSize};
            }
            if (ink && ink->width > 0 && ink->height > 0)
                bounds = bounds ? bounds->united(*ink) : *ink;
        }
    }
    return bounds;
}

std::vector<DrawText> textLines(const layout::Layout& layout, layout::BoxIndex index, geometry::Point origin,
                                geometry::Point rootGrows) {
    std::vector<DrawText> lines;
    const auto* textBox = std::get_if<layout::TextBox>(&layout.view.boxes.at(index).kind);
    if (!textBox)
        return lines;
    const layout::TextBox& box = *textBox;
    const geometry::Rect frame = layout.frames[index].offsetBy(origin);
    const text::TextLayout& text = layout.texts[index];
    const ui::TextAlignment alignment = sideOf(box.alignment, layout.view.layoutDirection);
    const text::TextStyle& style = box.rules.style;
    const double fontSize = style.pointSize * text.scale;
    const double lineHeight = style.lineHeight * text.scale;
    const text::FontMetrics& metrics = box.shaped->metrics;
    const double ink = (metrics.ascender + metrics.descender) * fontSize;
    std::optional<layout::TextSetting> setting;
    if (box.timer)
        setting = textSetting(layout, index, origin, rootGrows, alignment);
    double top = frame.y + (frame.height - text.size.height) / 2;
    for (std::size_t i = 0; i < text.lines.size(); ++i, top += lineHeight) {
        const text::TextLine& line = text.lines[i];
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
            const text::ShapedText& source = *segment.source;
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
            for (const text::ShapedText::Glyph& g : segment.run->glyphs) {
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
                                      .cluster = g.cluster - segment.begin,
                                      .advance = g.advance * scale});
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
        lines.push_back(std::move(run));
    }
    return lines;
}

DrawList drawList(const layout::Layout& layout, geometry::Point origin, geometry::Point rootGrows) {
    DrawList out;
    if (!layout.view.boxes.empty())
        Painter(layout, origin, rootGrows, out).paint(0);
    return out;
}

} // namespace tessary::render::draw
