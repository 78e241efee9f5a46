#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/display/display_environment.h"
#include "render/draw/presentation.h"
#include "render/draw/scene.h"
#include "render/svg/font_usage.h"
#include "render/svg/page_ids.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::render::plugin {

enum class ImageFormat { svg, png };

// "svg" or "png".
[[nodiscard]] std::optional<ImageFormat> imageFormatNamed(std::string_view name);

// How a picture is drawn and written.
struct EncodeOptions {
    ImageFormat format = ImageFormat::svg;     // controls SVG text or PNG bytes
    int pngScale = 3;                          // controls the pixels per point of a PNG: 1, 2 or 3
    display::DisplayEnvironment environment{}; // controls the phone and the settings the picture is drawn for
    bool embedFaces = true;          // controls whether an SVG carries its faces (render/svg/svg_writer.h)
    svg::FontUsage* usage = nullptr; // controls where an SVG without its faces adds the characters it shows
    svg::PageIds* pageIds = nullptr; // controls ids unique among the SVGs of one page (render/svg/page_ids.h)
};

// The picture as an SVG document (with or without its faces, as the options say) or as a PNG drawn from
// its draw list. Throws RenderError when a font or an image asset cannot be drawn, or the PNG's scale is
// not 1, 2 or 3.
//
// Each renderer module defines it for the one format it writes, and refuses the other: the SVG module
// by render/plugin/svg_only_encoder.cpp, so that it links no cairo; the PNG module by
// render/plugin/png_only_encoder.cpp, so that it links no SVG writer.
[[nodiscard]] std::string encodePicture(const draw::Picture& picture, const EncodeOptions& options = {});

// One picture of one or more activities at the moment `at` (which the timer texts show), as a file's
// bytes (render/draw/scene.h), with what the platform would not show as asked added to `warnings`.
[[nodiscard]] std::string renderScene(std::span<const draw::ShownActivity> activities, draw::Scene scene,
                                      foundation::Date at, const EncodeOptions& options,
                                      std::vector<std::string>& warnings);

} // namespace tessary::render::plugin
