#include "platform/activity/activity_configuration.h"

#include <algorithm>

namespace tessary::activity {
namespace {
constexpr std::array<std::string_view, allPresentations.size()> presentationNames{
    "lockScreen",     "expandedLeading", "expandedTrailing", "expandedBottom",
    "compactLeading", "compactTrailing", "minimal",
};
} // namespace

std::string_view presentationName(Presentation presentation) {
    return presentationNames[static_cast<std::size_t>(presentation)];
}

std::optional<Presentation> presentationNamed(std::string_view name) {
    const auto it = std::ranges::find(presentationNames, name);
    if (it == presentationNames.end())
        return std::nullopt;
    return allPresentations[static_cast<std::size_t>(it - presentationNames.begin())];
}

namespace {
using Position = DynamicIslandExpandedRegion::Position;

std::optional<Position> regionPosition(Presentation presentation) {
    switch (presentation) {
    case Presentation::expandedLeading:
        return Position::leading;
    case Presentation::expandedTrailing:
        return Position::trailing;
    case Presentation::expandedBottom:
        return Position::bottom;
    default:
        return std::nullopt;
    }
}

// The region's content; an island that leaves a region out shows nothing there.
ui::View regionContent(const std::vector<DynamicIslandExpandedRegion>& regions, Position position) {
    for (const auto& region : regions)
        if (region.position == position)
            return region.content;
    return ui::HStack({}, {});
}
} // namespace

ui::View ActivityViews::view(Presentation presentation) const {
    const Presentation one[] = {presentation};
    return views(one).front();
}

std::vector<ui::View> ActivityViews::views(std::span<const Presentation> presentations) const {
    std::optional<std::vector<DynamicIslandExpandedRegion>> expanded;
    std::vector<ui::View> built;
    built.reserve(presentations.size());
    for (const auto presentation : presentations) {
        if (const auto position = regionPosition(presentation)) {
            if (!expanded)
                expanded = dynamicIsland_.expanded();
            built.push_back(regionContent(*expanded, *position));
            continue;
        }
        switch (presentation) {
        case Presentation::compactLeading:
            built.push_back(dynamicIsland_.compactLeading());
            break;
        case Presentation::compactTrailing:
            built.push_back(dynamicIsland_.compactTrailing());
            break;
        case Presentation::minimal:
            built.push_back(dynamicIsland_.minimal());
            break;
        default:
            built.push_back(lockScreen_());
            break;
        }
    }
    return built;
}

} // namespace tessary::activity
