#pragma once

#include "render/render_plugin.h"

namespace tessary::host {

// The renderer module (libtessary-render.so beside the executable), opened on first use so that the
// extension process never loads the drawing libraries. Throws std::runtime_error with a one-line
// reason when the module cannot be opened or speaks another API version.
[[nodiscard]] const render::PluginApi& renderModule();

} // namespace tessary::host
