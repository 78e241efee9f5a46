#include "render/presentation.h"

#include <algorithm>

namespace tessary::render {
namespace {

using namespace presentation;

constexpr Rgba black{0, 0, 0, 1};

void append(DrawList& to, DrawList&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Draws `layout` into `slot`, aligned there as `alignment` says.
void appendAligned(DrawList& out, const Layout& layout, const Rect& slot, ui::Alignment alignment) {
    const Size size = layout.size();
    const double x = alignment.horizontal == ui::HorizontalAlignment::leading ? slot.x
                     : alignment.horizontal == ui::HorizontalAlignment::trailing
                         ? slot.maxX() - size.width
                         : slot.x + (slot.width - size.width) / 2;
    const double y = alignment.vertical == ui::VerticalAlignment::top ? slot.y
                     : alignment.vertical == ui::VerticalAlignment::bottom
                         ? slot.maxY() - size.height
                         : slot.y + (slot.height - size.height) / 2;
    append(out, drawList(layout, {x, y}));
}

// A backdrop shape with everything drawn after it clipped to it; close with EndGroup.
void beginPanel(DrawList& out, const ShapeGeometry& shape, const Rgba& color) {
    out.push_back(DrawShape{shape, color, std::nullopt});
    out.push_back(BeginClip{shape});
}

} // namespace

Picture lockScreenPicture(const ui::View& view, foundation::Date at) {
    ResolvedView resolved = resolveView(view, at);
    const Rgba panel = resolved.backgroundTint.value_or(lockScreenDefaultPanel);
    Layout content = layout(resolved, {lockScreenWidth, std::nullopt});
    if (content.size().height > lockScreenMaxHeight)
        content = layout(std::move(resolved), {lockScreenWidth, lockScreenMaxHeight});
    const double height = std::clamp(content.size().height, 1.0, lockScreenMaxHeight);

    Picture picture{.size = {lockScreenWidth, height}};
    const ShapeGeometry shape{ui::ShapeNode::Kind::roundedRectangle,
                              {0, 0, lockScreenWidth, height},
                              lockScreenCornerRadius,
                              ui::RoundedCornerStyle::continuous};
    beginPanel(picture.commands, shape, panel);
    appendAligned(picture.commands, content, {0, 0, lockScreenWidth, height}, ui::Alignment::top);
    picture.commands.push_back(EndGroup{});
    return picture;
}

Picture expandedIslandPicture(const ExpandedRegions& regions, foundation::Date at) {
    const double sideWidth = (expandedWidth - cameraAreaWidth) / 2 - expandedSideInset;
    const double bottomWidth = expandedWidth - 2 * expandedSideInset;
    const auto lay = [&](const std::optional<ui::View>& view, double width) -> std::optional<Layout> {
        if (!view)
            return std::nullopt;
        return layout(*view, {width, std::nullopt}, at);
    };
    const std::optional<Layout> leading = lay(regions.leading, sideWidth);
    const std::optional<Layout> trailing = lay(regions.trailing, sideWidth);
    const std::optional<Layout> bottom = lay(regions.bottom, bottomWidth);

    const double rowHeight =
        std::max(leading ? leading->size().height : 0, trailing ? trailing->size().height : 0);
    const double bottomTop = expandedTopInset + rowHeight + (rowHeight > 0 ? expandedRegionSpacing : 0);
    const double contentBottom = bottom ? bottomTop + bottom->size().height : expandedTopInset + rowHeight;
    const double height = std::clamp(contentBottom + expandedBottomInset, islandHeight, expandedMaxHeight);

    Picture picture{.size = {expandedWidth, height}};
    beginPanel(picture.commands,
               {ui::ShapeNode::Kind::roundedRectangle,
                {0, 0, expandedWidth, height},
                expandedCornerRadius,
                ui::RoundedCornerStyle::continuous},
               black);
    if (leading)
        appendAligned(picture.commands, *leading, {expandedSideInset, expandedTopInset, sideWidth, rowHeight},
                      ui::Alignment::leading);
    if (trailing)
        appendAligned(picture.commands, *trailing,
                      {expandedWidth - expandedSideInset - sideWidth, expandedTopInset, sideWidth, rowHeight},
                      ui::Alignment::trailing);
    if (bottom)
        appendAligned(picture.commands, *bottom,
                      {expandedSideInset, bottomTop, bottomWidth, bottom->size().height},
                      ui::Alignment::topLeading);
    picture.commands.push_back(EndGroup{});
    return picture;
}

Picture compactIslandPicture(const std::optional<ui::View>& leading, const std::optional<ui::View>& trailing,
                             foundation::Date at) {
    const auto lay = [&](const std::optional<ui::View>& view) -> std::optional<Layout> {
        if (!view)
            return std::nullopt;
        return layout(*view, {compactContentWidth, islandHeight}, at);
    };
    const std::optional<Layout> left = lay(leading);
    const std::optional<Layout> right = lay(trailing);
    const auto pieceWidth = [](const std::optional<Layout>& piece) {
        return piece ? compactOuterInset + std::min(piece->size().width, compactContentWidth)
                           + compactInnerInset
                     : 0.0;
    };
    const double leftWidth = pieceWidth(left);
    const double width = leftWidth + cameraAreaWidth + pieceWidth(right);

    Picture picture{.size = {width, islandHeight}};
    beginPanel(
        picture.commands,
        {ui::ShapeNode::Kind::capsule, {0, 0, width, islandHeight}, 0, ui::RoundedCornerStyle::continuous},
        black);
    if (left)
        appendAligned(picture.commands, *left, {compactOuterInset, 0, left->size().width, islandHeight},
                      ui::Alignment::center);
    if (right)
        appendAligned(picture.commands, *right,
                      {leftWidth + cameraAreaWidth + compactInnerInset, 0, right->size().width, islandHeight},
                      ui::Alignment::center);
    picture.commands.push_back(EndGroup{});
    return picture;
}

Picture minimalIslandPicture(const ui::View& view, foundation::Date at) {
    const Layout content = layout(view, {islandHeight, islandHeight}, at);
    Picture picture{.size = {islandHeight, islandHeight}};
    beginPanel(picture.commands,
               {ui::ShapeNode::Kind::circle,
                {0, 0, islandHeight, islandHeight},
                0,
                ui::RoundedCornerStyle::circular},
               black);
    appendAligned(picture.commands, content, {0, 0, islandHeight, islandHeight}, ui::Alignment::center);
    picture.commands.push_back(EndGroup{});
    return picture;
}

Picture presentationPicture(const ui::View& view, activity::Presentation presentation, foundation::Date at) {
    using activity::Presentation;
    switch (presentation) {
    case Presentation::lockScreen:
        return lockScreenPicture(view, at);
    case Presentation::expandedLeading:
        return expandedIslandPicture({.leading = view}, at);
    case Presentation::expandedTrailing:
        return expandedIslandPicture({.trailing = view}, at);
    case Presentation::expandedBottom:
        return expandedIslandPicture({.bottom = view}, at);
    case Presentation::compactLeading:
        return compactIslandPicture(view, std::nullopt, at);
    case Presentation::compactTrailing:
        return compactIslandPicture(std::nullopt, view, at);
    case Presentation::minimal:
        return minimalIslandPicture(view, at);
    }
    return minimalIslandPicture(view, at);
}

} // namespace tessary::render
