#pragma once

#include "render/render_plugin.h"

#include <string_view>

namespace tessary::host {

// A renderer module beside the executable (render/render_plugin.h: libtessary-render.so for SVG,
// libtessary-render-png.so for PNG), opened on first use so that the extension process never loads the
// drawing libraries. Throws std::runtime_error with a one-line reason when the module cannot be opened
// or speaks another API version.
[[nodiscard]] const render::PluginApi& renderModule(std::string_view fileName = render::pluginFileName);

} // namespace tessary::host
