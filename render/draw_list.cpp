#include "render/draw_list.h"

#include "render/font_face.h"
#include "render/text_shaper.h"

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

void Painter::paintBox(BoxIndex index, const TextBox& box, const Rect& frame) {
    const TextLayout& text = layout_.texts[index];
    const ui::TextAlignment alignment = sideOf(box.alignment, layout_.view.layoutDirection);
    const TextStyle& style = box.rules.style;
    const double fontSize = style.pointSize * text.scale;
    const double lineHeight = style.lineHeight * text.scale;
    const FontMetrics& metrics = FontFace::get(style.weight).metrics();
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
        if (style.tabularDigits) {
            double x = left;
            const auto cell = [&](std::string chars, double advance) {
                run.cells.push_back({std::move(chars), x + advance * fontSize / 2});
                x += advance * fontSize;
            };
            for (const auto& c : box.shaped->clusters)
                if (c.begin >= line.begin && c.end <= line.end)
                    cell(box.shaped->text.substr(c.begin, c.end - c.begin), c.advance);
            if (line.ellipsis)
                cell("\u2026", box.rules.ellipsisWidth);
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
