#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/foundation/date.h"
#include "render/plugin/render_plugin.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::drawing {

// One picture of what a device shows of one or more activities.
struct PhonePicture {
    std::string_view name;    // the scene's name ("lockScreen", "expanded", ...): a file name's stem
    std::string_view caption; // "lock screen", "expanded island", ...: the words under it in the gallery
    std::string bytes;        // the picture's file, in the format asked for
};

// The four pictures a phone shows of one activity: the lock screen, the expanded, the compact and the
// minimal Dynamic Island.
inline constexpr std::array phoneScenes{render::draw::Scene::lockScreen, render::draw::Scene::expanded,
                                        render::draw::Scene::compact, render::draw::Scene::minimal};

// How the phone pictures are drawn.
struct PhonePictureOptions {
    render::plugin::EncodeOptions
        encode; // controls the pictures' file format, a PNG's scale and the display environment
    std::span<const render::draw::Scene> scenes = phoneScenes; // controls which pictures are drawn, in order
};

// The pictures, and what the platform would not show as the views ask (each warning once).
struct PhonePictures {
    std::vector<PhonePicture> pictures;
    std::vector<std::string> warnings;
};

// The words under a scene's picture: "lock screen", "island", "watch Smart Stack", ...
[[nodiscard]] std::string_view sceneCaption(render::draw::Scene scene);

// One activity as the renderer shows it: every presentation's view, built once.
[[nodiscard]] render::draw::ShownActivity shownActivity(const activity::ActivityViews& views,
                                                        foundation::Date startedAt,
                                                        std::optional<double> relevanceScore = std::nullopt);

// The pictures of the activities at `at`, in the order of `options.scenes`. Throws std::runtime_error
// naming the picture that could not be drawn.
[[nodiscard]] PhonePictures drawPhonePictures(const render::plugin::PluginApi& api,
                                              std::span<const render::draw::ShownActivity> activities,
                                              foundation::Date at, const PhonePictureOptions& options = {});

} // namespace tessary::host::drawing
