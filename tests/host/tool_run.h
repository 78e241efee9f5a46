#pragma once

#include <filesystem>
#include <string>

namespace tessary::testing_support {

// What a run of the executable gave: its exit status (-1 when a signal ended it), standard output and
// standard error.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `tessary-live-activity ARGUMENTS` (shell words) in `folder`, as a user would, with empty
// standard input.
[[nodiscard]] ToolRun runTool(const std::string& arguments,
                              const std::filesystem::path& folder = TESSARY_SOURCE_DIR);

// The same with standard output and standard error on a terminal (a pseudo-terminal, raw, so that its bytes
// come as written): `out` is what the terminal got from either, `err` is empty. ARGUMENTS may send either
// stream elsewhere ("... >file").
[[nodiscard]] ToolRun runToolOnTerminal(const std::string& arguments,
                                        const std::filesystem::path& folder = TESSARY_SOURCE_DIR);

} // namespace tessary::testing_support
