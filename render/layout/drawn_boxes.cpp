#include "render/layout/drawn_boxes.h"

namespace tessary::render::layout {
namespace {

void collect(const Layout& layout, BoxIndex index, std::vector<BoxIndex>& out) {
    std::visit(
        [&](const auto& box) {
            using T = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<T, StackBox>) {
                for (const BoxIndex child : box.children)
                    collect(layout, child, out);
            } else if constexpr (std::is_same_v<T, TextBox>) {
                if (!box.shaped->text.empty())
                    out.push_back(index);
            } else if constexpr (std::is_same_v<T, SymbolBox>) {
                if (box.symbol)
                    out.push_back(index);
            } else if constexpr (std::is_same_v<T, AssetBox>) {
                if (box.svg)
                    out.push_back(index);
            } else if constexpr (std::is_same_v<T, ShapeBox>) {
                if (box.color.alpha > 0)
                    out.push_back(index);
            } else if constexpr (std::is_same_v<T, LayerBox>) {
                collect(layout, box.inFront ? box.content : box.layer, out);
                collect(layout, box.inFront ? box.layer : box.content, out);
            } else if constexpr (std::is_same_v<T, OpacityBox>) {
                if (box.value > 0)
                    collect(layout, box.content, out);
            } else {
                collect(layout, box.content, out);
            }
        },
        layout.view.boxes[index].kind);
}

} // namespace

std::vector<BoxIndex> drawnBoxes(const Layout& layout) {
    std::vector<BoxIndex> out;
    if (!layout.view.boxes.empty())
        collect(layout, 0, out);
    return out;
}

std::optional<geometry::Rect> drawnBounds(const Layout& layout) {
    std::optional<geometry::Rect> bounds;
    for (const BoxIndex index : drawnBoxes(layout)) {
        const geometry::Rect& f = layout.frames[index];
        bounds = bounds ? bounds->united(f) : f;
    }
    return bounds;
}

} // namespace tessary::render::layout
