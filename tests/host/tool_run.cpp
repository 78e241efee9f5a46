#include "tests/host/tool_run.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tessary::testing_support {

ToolRun runTool(const std::string& arguments, const std::filesystem::path& folder) {
    static std::atomic<int> runs = 0;
    const std::filesystem::path err =
        std::filesystem::temp_directory_path()
        / ("tessary-tool-run-" + std::to_string(::getpid()) + "-" + std::to_string(runs++) + ".stderr");
    const std::string command = "cd '" + folder.string() + "' && '" TESSARY_EXECUTABLE "' " + arguments
                                + " 2>'" + err.string() + "' </dev/null";
    ToolRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ostringstream text;
    text << std::ifstream(err, std::ios::binary).rdbuf();
    result.err = text.str();
    std::filesystem::remove(err);
    return result;
}

} // namespace tessary::testing_support
