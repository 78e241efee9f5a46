#include "render/draw/scene.h"

#include "render/draw/picture_parts.h"
#include "render/layout/drawn_boxes.h"

#include <algorithm>

namespace tessary::render::draw {
namespace {

using activity::Presentation;
using namespace parts;

// Every activity's lock-screen presentation, one under the other, a margin apart.
Picture lockScreenStack(const std::vector<const ShownActivity*>& activities, foundation::Date at,
                        const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    Picture picture{.size = {d.lockScreen.width, 0}, .commands = {}, .warnings = {}};
    for (const ShownActivity* activity : activities) {
        LockScreenContent content = lockScreenContent(activity->lockScreen, at, display);
        if (picture.size.height > 0)
            picture.size.height += d.lockScreen.margin;
        appendLockScreen(picture.commands, content, picture.size.height, display);
        picture.size.height += content.height;
        std::ranges::move(content.warnings, std::back_inserter(picture.warnings));
    }
    return finished(std::move(picture), display);
}

// Two activities' minimal presentations: the first attached to the island on its leading side, the
// second detached beside it on the trailing side.
Picture minimalPair(const ShownActivity& attached, const ShownActivity& detached, foundation::Date at,
                    const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    const auto& island = d.island;
    const geometry::ProposedSize offer{island.minimalMaxWidth, island.height};
    const layout::Layout first = islandLayout(attached.minimal, offer, at, display);
    const layout::Layout second = islandLayout(detached.minimal, offer, at, display);
    const double firstWidth = minimalWidth(first, d);
    const double islandWidth = firstWidth + island.cameraAreaWidth;
    const double secondWidth = minimalWidth(second, d);
    const double width = islandWidth + island.detachedSpacing + secondWidth;
    const display::LayoutDirection direction = display.layoutDirection;

    Picture picture{.size = {width, island.height}, .commands = {}, .warnings = {}};
    const geometry::ShapeGeometry panel{
        ui::ShapeNode::Kind::capsule,
        {placedX(0, islandWidth, width, direction), 0, islandWidth, island.height},
        0,
        ui::RoundedCornerStyle::continuous};
    beginPanel(picture.commands, panel, black);
    appendShown(picture.commands, picture.warnings, first,
                {placedX(0, firstWidth, width, direction), 0, firstWidth, island.height},
                ui::Alignment::center, display, "minimal", panel);
    picture.commands.push_back(EndGroup{});
    appendMinimal(picture.commands, picture.warnings, second,
                  {placedX(islandWidth + island.detachedSpacing, secondWidth, width, direction), 0}, display);
    return finished(std::move(picture), display);
}

// A slot that places what `piece` draws, rather than its frame, at the slot's sides: widened by the room
// the piece leaves empty on either side of what it draws.
geometry::Rect drawnSlot(const geometry::Rect& slot, const layout::Layout& piece) {
    const std::optional<geometry::Rect> drawn = layout::drawnBounds(piece);
    if (!drawn)
        return slot;
    const double left = std::max(0.0, drawn->x), right = std::max(0.0, piece.size().width - drawn->maxX());
    return {slot.x - left, slot.y, slot.width + left + right, slot.height};
}

// The compact pieces side by side on a card of another device, each offered half the card inside its
// padding and placed at its own side: what each draws (a badge, a time centred in a wider frame) stands
// the card's padding from its edge, on the trailing side as on the leading one.
Picture card(const ShownActivity& activity, const display::Device::Card& card, std::string_view where,
             foundation::Date at, const display::DisplayEnvironment& display) {
    const geometry::Size inner{card.size.width - 2 * card.padding, card.size.height - 2 * card.padding};
    const geometry::ProposedSize offer{(inner.width - card.padding) / 2, inner.height};
    const layout::Layout leading = islandLayout(activity.compactLeading, offer, at, display);
    const layout::Layout trailing = islandLayout(activity.compactTrailing, offer, at, display);
    const geometry::Rect content{card.padding, card.padding, inner.width, inner.height};

    Picture picture{.size = card.size, .commands = {}, .warnings = {}};
    const geometry::ShapeGeometry panel{ui::ShapeNode::Kind::roundedRectangle,
                                        {0, 0, card.size.width, card.size.height},
                                        card.cornerRadius,
                                        ui::RoundedCornerStyle::continuous};
    beginPanel(picture.commands, panel, black);
    appendShown(picture.commands, picture.warnings, leading, drawnSlot(content, leading),
                ui::Alignment::leading, display, "compactLeading " + std::string(where), panel);
    appendShown(picture.commands, picture.warnings, trailing, drawnSlot(content, trailing),
                ui::Alignment::trailing, display, "compactTrailing " + std::string(where), panel);
    picture.commands.push_back(EndGroup{});
    return finished(std::move(picture), display);
}

// A landscape screen with the lock-screen presentation's background across it, the minimal
// presentation at the top, and the lock-screen content scaled up under it. With reduced luminance, the
// night mode: everything in shades of red, which is StandBy's own dim look, so the Always-On dimming is
// not laid over it as well (that left the time at 1.9:1 against black).
Picture standBy(const ShownActivity& activity, foundation::Date at,
                const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    const geometry::Size screen{d.screen.height, d.screen.width};
    LockScreenContent content = lockScreenContent(activity.lockScreen, at, display);
    const layout::Layout minimal =
        islandLayout(activity.minimal, {d.island.minimalMaxWidth, d.island.height}, at, display);

    Picture picture{.size = screen, .commands = {}, .warnings = std::move(content.warnings)};
    if (display.luminanceReduced)
        picture.commands.push_back(nightTint(screen));
    picture.commands.push_back(DrawShape{{ui::ShapeNode::Kind::roundedRectangle,
                                          {0, 0, screen.width, screen.height},
                                          0,
                                          ui::RoundedCornerStyle::circular},
                                         content.background,
                                         std::nullopt});
    const double minimalWidth = parts::minimalWidth(minimal, d);
    appendMinimal(picture.commands, picture.warnings, minimal,
                  {(screen.width - minimalWidth) / 2, d.standBy.topInset}, display);

    const double scale = d.standBy.scale;
    const geometry::Size scaled{d.lockScreen.width * scale, content.height * scale};
    const double regionTop = 2 * d.standBy.topInset + d.island.height;
    const geometry::Point origin{(screen.width - scaled.width) / 2,
                                 regionTop + std::max(0.0, (screen.height - regionTop - scaled.height) / 2)};
    picture.commands.push_back(BeginTransform{origin, scale});
    appendAligned(picture.commands, content.layout, {0, 0, d.lockScreen.width, content.height},
                  ui::Alignment::center, display.layoutDirection);
    picture.commands.push_back(EndGroup{});
    if (display.luminanceReduced)
        picture.commands.push_back(EndGroup{});
    return picture;
}

} // namespace

std::vector<const ShownActivity*> byRelevance(std::span<const ShownActivity> activities) {
    std::vector<const ShownActivity*> ordered;
    ordered.reserve(activities.size());
    for (const ShownActivity& activity : activities)
        ordered.push_back(&activity);
    std::ranges::stable_sort(ordered, [](const ShownActivity* a, const ShownActivity* b) {
        const bool aScored = a->relevanceScore.has_value(), bScored = b->relevanceScore.has_value();
        if (aScored != bScored)
            return aScored;
        if (aScored && *a->relevanceScore != *b->relevanceScore)
            return *a->relevanceScore > *b->relevanceScore;
        return a->startedAt < b->startedAt;
    });
    return ordered;
}

Picture scenePicture(std::span<const ShownActivity> activities, Scene scene, foundation::Date at,
                     const display::DisplayEnvironment& display) {
    const std::vector<const ShownActivity*> ordered = byRelevance(activities);
    if (ordered.empty())
        return {};
    const ShownActivity& first = *ordered.front();
    const display::Device& d = device(display.device);
    switch (scene) {
    case Scene::lockScreen:
        return lockScreenStack(ordered, at, display);
    case Scene::expandedLeading:
        return expandedIslandPicture(first.expanded, at, display, Presentation::expandedLeading);
    case Scene::expandedTrailing:
        return expandedIslandPicture(first.expanded, at, display, Presentation::expandedTrailing);
    case Scene::expandedBottom:
        return expandedIslandPicture(first.expanded, at, display, Presentation::expandedBottom);
    case Scene::compactLeading:
        return compactIslandPicture(first.compactLeading, first.compactTrailing, at, display,
                                    Presentation::compactLeading);
    case Scene::compactTrailing:
        return compactIslandPicture(first.compactLeading, first.compactTrailing, at, display,
                                    Presentation::compactTrailing);
    case Scene::minimal:
        return minimalIslandPicture(first.minimal, at, display);
    case Scene::expanded:
        return expandedIslandPicture(first.expanded, at, display);
    case Scene::compact:
        return compactIslandPicture(first.compactLeading, first.compactTrailing, at, display);
    case Scene::island:
        if (ordered.size() == 1)
            return compactIslandPicture(first.compactLeading, first.compactTrailing, at, display);
        return minimalPair(first, *ordered[1], at, display);
    case Scene::watch:
        return card(first, d.watch, "on the watch", at, display);
    case Scene::carPlay:
        return card(first, d.carPlay, "in CarPlay", at, display);
    case Scene::standBy:
        return standBy(first, at, display);
    }
    return {};
}

} // namespace tessary::render::draw
