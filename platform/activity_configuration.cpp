#include "platform/activity_configuration.h"

#include <algorithm>

namespace tessary::platform {
namespace {
constexpr std::array<std::string_view, allPresentations.size()> presentationNames{
    "lockScreen", "expandedLeading", "expandedTrailing", "expandedBottom", "compactLeading", "compactTrailing",
    "minimal",
};
} // namespace

std::string_view presentationName(Presentation presentation) {
    return presentationNames[static_cast<std::size_t>(presentation)];
}

std::optional<Presentation> presentationNamed(std::string_view name) {
    const auto it = std::ranges::find(presentationNames, name);
    if (it == presentationNames.end()) return std::nullopt;
    return allPresentations[static_cast<std::size_t>(it - presentationNames.begin())];
}

ui::View ActivityViews::view(Presentation presentation) const {
    const auto region = [this](DynamicIslandExpandedRegion::Position position) {
        for (auto& candidate : dynamicIsland_.expanded())
            if (candidate.position == position) return candidate.content;
        return ui::HStack({}, {});
    };
    switch (presentation) {
    case Presentation::lockScreen: return lockScreen_();
    case Presentation::expandedLeading: return region(DynamicIslandExpandedRegion::Position::leading);
    case Presentation::expandedTrailing: return region(DynamicIslandExpandedRegion::Position::trailing);
    case Presentation::expandedBottom: return region(DynamicIslandExpandedRegion::Position::bottom);
    case Presentation::compactLeading: return dynamicIsland_.compactLeading();
    case Presentation::compactTrailing: return dynamicIsland_.compactTrailing();
    case Presentation::minimal: return dynamicIsland_.minimal();
    }
    return lockScreen_();
}

} // namespace tessary::platform
