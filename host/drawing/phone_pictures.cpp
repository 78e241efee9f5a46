#include "host/drawing/phone_pictures.h"

#include <algorithm>
#include <stdexcept>

namespace tessary::host::drawing {

std::string_view sceneCaption(render::draw::Scene scene) {
    using render::draw::Scene;
    switch (scene) {
    case Scene::lockScreen:
        return "lock screen";
    case Scene::expandedLeading:
        return "expanded island, leading region";
    case Scene::expandedTrailing:
        return "expanded island, trailing region";
    case Scene::expandedBottom:
        return "expanded island, bottom region";
    case Scene::compactLeading:
        return "compact island, leading piece";
    case Scene::compactTrailing:
        return "compact island, trailing piece";
    case Scene::minimal:
        return "minimal island";
    case Scene::expanded:
        return "expanded island";
    case Scene::compact:
        return "compact island";
    case Scene::island:
        return "island";
    case Scene::watch:
        return "watch Smart Stack";
    case Scene::carPlay:
        return "CarPlay";
    case Scene::standBy:
        return "StandBy";
    }
    return "picture";
}

render::draw::ShownActivity shownActivity(const activity::ActivityViews& views, foundation::Date startedAt,
                                          std::optional<double> relevanceScore) {
    using activity::Presentation;
    auto built = views.views(activity::allPresentations);
    return {
        .lockScreen = std::move(built[0]),
        .expanded = {std::move(built[1]), std::move(built[2]), std::move(built[3])},
        .compactLeading = std::move(built[4]),
        .compactTrailing = std::move(built[5]),
        .minimal = std::move(built[6]),
        .relevanceScore = relevanceScore,
        .startedAt = startedAt,
    };
}

PhonePictures drawPhonePictures(const render::plugin::PluginApi& api,
                                std::span<const render::draw::ShownActivity> activities, foundation::Date at,
                                const PhonePictureOptions& options) {
    PhonePictures drawn;
    std::vector<std::string> warnings;
    std::string bytes, error;
    for (const render::draw::Scene scene : options.scenes) {
        if (!api.renderScene(activities, scene, at, options.encode, bytes, warnings, error))
            throw std::runtime_error(std::string(render::draw::sceneName(scene)) + ": " + error);
        drawn.pictures.push_back({render::draw::sceneName(scene), sceneCaption(scene), std::move(bytes)});
        bytes.clear();
    }
    // A scene that shows another's content (StandBy shows the lock screen) repeats its warnings.
    for (auto& warning : warnings)
        if (std::ranges::find(drawn.warnings, warning) == drawn.warnings.end())
            drawn.warnings.push_back(std::move(warning));
    return drawn;
}

} // namespace tessary::host::drawing
