#pragma once

#include <CLI/CLI.hpp>

namespace tessary::host::command {

// `render FILE... [--presentation P] [--at MOMENT] [--stale] [--format text|json|svg|png] [-o OUT]
// [--device D] [--appearance A] [--luminance-reduced] [--text-size S] [--layout-direction L]`: one or
// more activities' presentations, at any moment of their life, on the display asked for.
void addRenderCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host::command
