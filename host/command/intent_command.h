#pragma once

#include <CLI/CLI.hpp>

namespace tessary::host::command {

// `intent NAME`: runs the extension's intent of that type on the main actor and prints its result.
void addIntentCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host::command
