#include "render/render.h"

#include <algorithm>
#include <iterator>

namespace tessary::render {

std::optional<ImageFormat> imageFormatNamed(std::string_view name) {
    if (name == "svg")
        return ImageFormat::svg;
    if (name == "png")
        return ImageFormat::png;
    return std::nullopt;
}

std::string renderPresentation(const ui::View& view, activity::Presentation presentation, foundation::Date at,
                               const EncodeOptions& options) {
    return encodePicture(presentationPicture(view, presentation, at, options.environment), options);
}

std::string renderExpandedIsland(const ExpandedRegions& regions, foundation::Date at,
                                 const EncodeOptions& options) {
    return encodePicture(expandedIslandPicture(regions, at, options.environment), options);
}

std::string renderScene(std::span<const ShownActivity> activities, Scene scene, foundation::Date at,
                        const EncodeOptions& options, std::vector<std::string>& warnings) {
    Picture picture = scenePicture(activities, scene, at, options.environment);
    std::ranges::move(picture.warnings, std::back_inserter(warnings));
    return encodePicture(picture, options);
}

std::string renderCompactIsland(const std::optional<ui::View>& leading,
                                const std::optional<ui::View>& trailing, foundation::Date at,
                                const EncodeOptions& options) {
    return encodePicture(compactIslandPicture(leading, trailing, at, options.environment), options);
}

} // namespace tessary::render
