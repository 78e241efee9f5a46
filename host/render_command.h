#pragma once

#include <CLI/CLI.hpp>

namespace tessary::host {

// `render FILE [--presentation P] [--at MOMENT] [--stale] [--format text|json|svg|png] [-o OUT]`:
// one activity's presentations, at any moment of its life.
void addRenderCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host
