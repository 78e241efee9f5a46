#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace tessary::host::command {

// What is wrong when the command line names a command or an option that does not exist, said before the
// parser's own checks (which would first ask for a missing argument instead): the valid commands, or the
// command's options. A command that hands its words to another parser (a prefix command) is not looked
// into.
[[nodiscard]] std::optional<std::string> unknownArgument(const CLI::App& app, int argc, char** argv);

} // namespace tessary::host::command
