#pragma once

#include <CLI/CLI.hpp>

namespace tessary::host::command {

// `demo [-o DIR] [--at MOMENT] [EXAMPLES...]`: every example in every presentation on one HTML page,
// DIR/index.html, each labelled with the decisions it shows and with its timer texts ticking.
void addDemoCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host::command
