#include "render/plugin/render.h"

#include <algorithm>
#include <iterator>

namespace tessary::render::plugin {

std::optional<ImageFormat> imageFormatNamed(std::string_view name) {
    if (name == "svg")
        return ImageFormat::svg;
    if (name == "png")
        return ImageFormat::png;
    return std::nullopt;
}

std::string renderScene(std::span<const draw::ShownActivity> activities, draw::Scene scene,
                        foundation::Date at, const EncodeOptions& options,
                        std::vector<std::string>& warnings) {
    draw::Picture picture = scenePicture(activities, scene, at, options.environment);
    std::ranges::move(picture.warnings, std::back_inserter(warnings));
    return encodePicture(picture, options);
}

} // namespace tessary::render::plugin
