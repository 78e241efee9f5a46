#pragma once

#include "render/plugin/render_plugin.h"

#include <string_view>

namespace tessary::host::drawing {

// A renderer module (render/plugin/render_plugin.h: libtessary-render.so for SVG, libtessary-render-png.so
// for PNG), found beside the executable or in the installed module folder (host/drawing/install_layout.h) and
// opened on first use, so that the extension process never loads the drawing libraries. Each module is
// opened once and never closed. Throws std::runtime_error with a one-line reason when the module cannot
// be found or opened or speaks another API version.
[[nodiscard]] const render::plugin::PluginApi&
renderModule(std::string_view fileName = render::plugin::pluginFileName);

} // namespace tessary::host::drawing
