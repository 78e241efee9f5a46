#pragma once

// The renderer as modules that the host opens only when it has to draw, built beside the
// tessary-live-activity executable:
//   libtessary-render.so      layout, HarfBuzz text and the SVG writer (and zlib, for the gallery);
//   libtessary-render-png.so  layout, HarfBuzz text and the PNG writer, which draws with cairo.
// Starting the extension thus loads none of HarfBuzz, FreeType or cairo, and drawing SVG or the gallery
// loads no rasteriser. Both export the same API; each answers a request for the other's format with an
// error naming the other module. Each module holds its own copy of the platform code, built from the same
// sources with the same compiler, so views pass between host and module as they are.
//
//   void* module = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
//   auto entry = reinterpret_cast<tessary::render::PluginEntry>(
//       dlsym(module, tessary::render::pluginEntryName));
//   const tessary::render::PluginApi* api = entry ? entry(tessary::render::pluginApiVersion) : nullptr;
//   std::string out, error;
//   if (!api || !api->renderScene(activities, Scene::lockScreen, at, {}, out, warnings, error))
//       ...
//
// Every function answers true with the file's bytes in `out`, or false with a one-line message in
// `error`; no exception leaves a module. A module is never closed once opened.

#include "platform/activity/activity_configuration.h"
#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/draw/presentation.h"
#include "render/plugin/render.h"
#include "render/svg/font_usage.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::render::plugin {

// Raised whenever a member of PluginApi or of the types it passes changes.
inline constexpr int pluginApiVersion = 6;

struct PluginApi {
    int version; // pluginApiVersion of the module

    // One picture of one or more activities, adding to `warnings` what the platform would not show as
    // asked (render/plugin/render.h: renderScene).
    bool (*renderScene)(std::span<const draw::ShownActivity> activities, draw::Scene scene,
                        foundation::Date at, const EncodeOptions& options, std::string& out,
                        std::vector<std::string>& warnings, std::string& error);
    // `bytes` in the zlib format (render/plugin/deflate.h: deflateBytes).
    bool (*deflate)(std::string_view bytes, std::string& out, std::string& error);
    // The @font-face rules that embed, once each, the faces that SVGs written with
    // `EncodeOptions{.embedFaces = false, .usage = &usage}` name (render/svg/font_usage.h: fontFaceRules).
    bool (*fontFaceRules)(const svg::FontUsage& usage, std::string& out, std::string& error);
};

// The module's one exported symbol: the API when `version` is the module's pluginApiVersion, else null.
using PluginEntry = const PluginApi* (*)(int version);
inline constexpr const char* pluginEntryName = "tessary_render_plugin_api";
inline constexpr const char* pluginFileName = "libtessary-render.so";        // SVG
inline constexpr const char* pngPluginFileName = "libtessary-render-png.so"; // PNG

// The module that writes `format`.
[[nodiscard]] constexpr const char* pluginFileNameFor(ImageFormat format) {
    return format == ImageFormat::png ? pngPluginFileName : pluginFileName;
}

} // namespace tessary::render::plugin

extern "C" const tessary::render::plugin::PluginApi* tessary_render_plugin_api(int version);
