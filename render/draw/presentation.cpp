#include "render/draw/presentation.h"

#include "render/draw/picture_parts.h"

#include <algorithm>

namespace tessary::render::draw {

using activity::Presentation;
using namespace parts;

Picture lockScreenPicture(const ui::View& view, foundation::Date at,
                          const display::DisplayEnvironment& display) {
    LockScreenContent content = lockScreenContent(view, at, display);
    Picture picture{.size = {device(display.device).lockScreen.width, content.height},
                    .commands = {},
                    .warnings = std::move(content.warnings)};
    appendLockScreen(picture.commands, content, 0, display);
    return finished(std::move(picture), display);
}

Picture expandedIslandPicture(const ExpandedRegions& regions, foundation::Date at,
                              const display::DisplayEnvironment& display, std::optional<Presentation> only) {
    const display::Device& d = device(display.device);
    const auto& island = d.island;
    const double width = island.expandedWidth;
    const double sideWidth = (width - island.cameraAreaWidth) / 2 - island.expandedSideInset;
    const double bottomWidth = width - 2 * island.expandedSideInset;
    const auto lay = [&](const std::optional<ui::View>& view,
                         geometry::ProposedSize proposal) -> std::optional<layout::Layout> {
        if (!view)
            return std::nullopt;
        return islandLayout(*view, proposal, at, display);
    };
    const auto heightOf = [](const std::optional<layout::Layout>& region) {
        return region ? region->size().height : 0.0;
    };
    std::optional<layout::Layout> leading = lay(regions.leading, {sideWidth, std::nullopt});
    std::optional<layout::Layout> trailing = lay(regions.trailing, {sideWidth, std::nullopt});
    std::optional<layout::Layout> bottom = lay(regions.bottom, {bottomWidth, std::nullopt});

    double rowHeight = std::max(heightOf(leading), heightOf(trailing));
    const auto spacing = [&] {
        return rowHeight > 0 && bottom ? island.expandedRegionSpacing : 0.0;
    };
    const auto contentHeight = [&] {
        return island.expandedTopInset + rowHeight + spacing() + heightOf(bottom)
               + island.expandedBottomInset;
    };

    std::vector<std::string> warnings;
    if (const double asked = contentHeight(); asked > d.maxHeight) {
        // Laid out again in what the most height leaves inside the insets: the top row first, the
        // bottom region in the rest.
        warnings.push_back(heightWarning("expanded", d, asked));
        const double room = d.maxHeight - island.expandedTopInset - island.expandedBottomInset;
        if (rowHeight > room) {
            leading = lay(regions.leading, {sideWidth, room});
            trailing = lay(regions.trailing, {sideWidth, room});
            rowHeight = std::max(heightOf(leading), heightOf(trailing));
        }
        bottom = lay(regions.bottom, {bottomWidth, std::max(0.0, room - rowHeight - spacing())});
    }
    const double height = std::clamp(contentHeight(), d.minHeight, d.maxHeight);
    const double bottomTop = island.expandedTopInset + rowHeight + spacing();
    const auto shows = [&](Presentation presentation) {
        return !only || *only == presentation;
    };
    const auto x = [&](double left, double slot) {
        return placedX(left, slot, width, display.layoutDirection);
    };

    Picture picture{.size = {width, height}, .commands = {}, .warnings = std::move(warnings)};
    const geometry::ShapeGeometry panel{ui::ShapeNode::Kind::roundedRectangle,
                                        {0, 0, width, height},
                                        island.expandedCornerRadius,
                                        ui::RoundedCornerStyle::continuous};
    beginPanel(picture.commands, panel, black);
    if (leading && shows(Presentation::expandedLeading))
        appendShown(picture.commands, picture.warnings, *leading,
                    {x(island.expandedSideInset, sideWidth), island.expandedTopInset, sideWidth, rowHeight},
                    ui::Alignment::leading, display, "expandedLeading", panel);
    if (trailing && shows(Presentation::expandedTrailing))
        appendShown(picture.commands, picture.warnings, *trailing,
                    {x(width - island.expandedSideInset - sideWidth, sideWidth), island.expandedTopInset,
                     sideWidth, rowHeight},
                    ui::Alignment::trailing, display, "expandedTrailing", panel);
    if (bottom && shows(Presentation::expandedBottom))
        appendShown(picture.commands, picture.warnings, *bottom,
                    {island.expandedSideInset, bottomTop, bottomWidth, bottom->size().height},
                    ui::Alignment::topLeading, display, "expandedBottom", panel);
    picture.commands.push_back(EndGroup{});
    return finished(std::move(picture), display);
}

Picture compactIslandPicture(const std::optional<ui::View>& leading, const std::optional<ui::View>& trailing,
                             foundation::Date at, const display::DisplayEnvironment& display,
                             std::optional<Presentation> only) {
    const auto& island = device(display.device).island;
    const auto lay = [&](const std::optional<ui::View>& view) -> std::optional<layout::Layout> {
        if (!view)
            return std::nullopt;
        return islandLayout(*view, {island.compactPieceWidth, island.height}, at, display);
    };
    const std::optional<layout::Layout> first = lay(leading);
    const std::optional<layout::Layout> second = lay(trailing);
    const auto pieceWidth = [&](const std::optional<layout::Layout>& piece) {
        return piece ? std::min(piece->size().width, island.compactPieceWidth) : 0.0;
    };
    const auto sideWidth = [&](const std::optional<layout::Layout>& piece) {
        return piece ? island.compactOuterInset + pieceWidth(piece) + island.compactInnerInset : 0.0;
    };
    const double leadingSide = sideWidth(first);
    const double width = leadingSide + island.cameraAreaWidth + sideWidth(second);
    const auto shows = [&](Presentation presentation) {
        return !only || *only == presentation;
    };
    const auto slot = [&](double left, const layout::Layout& piece) {
        const double w = pieceWidth(piece);
        return geometry::Rect{placedX(left, w, width, display.layoutDirection), 0, w, island.height};
    };

    Picture picture{.size = {width, island.height}, .commands = {}, .warnings = {}};
    const geometry::ShapeGeometry panel{
        ui::ShapeNode::Kind::capsule, {0, 0, width, island.height}, 0, ui::RoundedCornerStyle::continuous};
    beginPanel(picture.commands, panel, black);
    if (first && shows(Presentation::compactLeading))
        appendShown(picture.commands, picture.warnings, *first, slot(island.compactOuterInset, *first),
                    ui::Alignment::center, display, "compactLeading", panel);
    if (second && shows(Presentation::compactTrailing))
        appendShown(picture.commands, picture.warnings, *second,
                    slot(leadingSide + island.cameraAreaWidth + island.compactInnerInset, *second),
                    ui::Alignment::center, display, "compactTrailing", panel);
    picture.commands.push_back(EndGroup{});
    return finished(std::move(picture), display);
}

Picture minimalIslandPicture(const ui::View& view, foundation::Date at,
                             const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    const layout::Layout content =
        islandLayout(view, {d.island.minimalMaxWidth, d.island.height}, at, display);
    Picture picture{.size = {minimalWidth(content, d), d.island.height}, .commands = {}, .warnings = {}};
    appendMinimal(picture.commands, picture.warnings, content, {0, 0}, display);
    return finished(std::move(picture), display);
}

Picture presentationPicture(const ui::View& view, Presentation presentation, foundation::Date at,
                            const display::DisplayEnvironment& display) {
    switch (presentation) {
    case Presentation::lockScreen:
        return lockScreenPicture(view, at, display);
    case Presentation::expandedLeading:
        return expandedIslandPicture({.leading = view}, at, display);
    case Presentation::expandedTrailing:
        return expandedIslandPicture({.trailing = view}, at, display);
    case Presentation::expandedBottom:
        return expandedIslandPicture({.bottom = view}, at, display);
    case Presentation::compactLeading:
        return compactIslandPicture(view, std::nullopt, at, display);
    case Presentation::compactTrailing:
        return compactIslandPicture(std::nullopt, view, at, display);
    case Presentation::minimal:
        return minimalIslandPicture(view, at, display);
    }
    return minimalIslandPicture(view, at, display);
}

} // namespace tessary::render::draw
