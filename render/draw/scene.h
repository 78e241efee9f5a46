#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/display/display_environment.h"
#include "render/draw/draw_list.h"
#include "render/draw/presentation.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tessary::render::draw {

// One activity as the platform holds it: the views of all its presentations, and what orders it among
// several.
struct ShownActivity {
    ui::View lockScreen;
    ExpandedRegions expanded;
    ui::View compactLeading;
    ui::View compactTrailing;
    ui::View minimal;
    std::optional<double> relevanceScore; // controls its place among several: the highest first
    foundation::Date startedAt;           // orders equal or absent scores: the first started first
};

// What a picture shows.
enum class Scene {
    lockScreen,       // the lock screen's presentations, stacked by relevance
    expandedLeading,  // the expanded island, showing only its leading region where it sits
    expandedTrailing, // the same for the trailing region
    expandedBottom,   // the same for the bottom region
    compactLeading,   // the compact island, showing only its leading piece where it sits
    compactTrailing,  // the same for the trailing piece
    minimal,          // the minimal presentation alone
    expanded,         // the whole expanded island
    compact,          // the whole compact island
    island,           // what the Dynamic Island shows: one activity compact, two or more minimal
    watch,            // the watch's Smart Stack card: the compact pieces side by side
    carPlay,          // CarPlay's dashboard card: the compact pieces side by side, buttons inert
    standBy,          // StandBy: the minimal presentation at the top, the lock screen scaled across
};
inline constexpr std::array allScenes{
    Scene::lockScreen,     Scene::expandedLeading, Scene::expandedTrailing,
    Scene::expandedBottom, Scene::compactLeading,  Scene::compactTrailing,
    Scene::minimal,        Scene::expanded,        Scene::compact,
    Scene::island,         Scene::watch,           Scene::carPlay,
    Scene::standBy,
};
inline constexpr std::array<std::string_view, allScenes.size()> sceneNames{
    "lockScreen",      "expandedLeading", "expandedTrailing", "expandedBottom", "compactLeading",
    "compactTrailing", "minimal",         "expanded",         "compact",        "island",
    "watch",           "carPlay",         "standBy",
};
[[nodiscard]] constexpr std::string_view sceneName(Scene scene) {
    return sceneNames[static_cast<std::size_t>(scene)];
}
[[nodiscard]] constexpr std::optional<Scene> sceneNamed(std::string_view name) {
    for (std::size_t i = 0; i < sceneNames.size(); ++i)
        if (sceneNames[i] == name)
            return allScenes[i];
    return std::nullopt;
}

// The activities in the platform's order: the highest relevance score first; equal or absent scores
// keep the first started first (an absent score counts below any given one).
[[nodiscard]] std::vector<const ShownActivity*> byRelevance(std::span<const ShownActivity> activities);

// One picture of the activities at `at` on `display`. The lock screen stacks every activity's
// presentation, the most relevant on top; the island shows one activity's compact presentation, or the
// two most relevant activities' minimal ones, the first attached to the island and the second detached
// beside it; every other scene shows the most relevant activity. No activities: an empty picture.
[[nodiscard]] Picture scenePicture(std::span<const ShownActivity> activities, Scene scene,
                                   foundation::Date at, const display::DisplayEnvironment& display = {});

} // namespace tessary::render::draw
