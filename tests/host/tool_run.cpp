#include "tests/host/tool_run.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <termios.h>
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

ToolRun runToolOnTerminal(const std::string& arguments, const std::filesystem::path& folder) {
    const std::string command =
        "cd '" + folder.string() + "' && '" TESSARY_EXECUTABLE "' " + arguments + " </dev/null";
    ToolRun result;
    int terminal = -1, side = -1;
    if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0)
        return result;
    termios mode{};
    ::tcgetattr(side, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(side, TCSANOW, &mode);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(terminal);
        ::close(side);
        return result;
    }
    if (child == 0) {
        ::close(terminal);
        ::dup2(side, STDOUT_FILENO);
        ::dup2(side, STDERR_FILENO);
        ::close(side);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(side);
    char buffer[4096];
    // Once every writer has closed its side, the terminal reads as an error (EIO).
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0)
            result.out.append(buffer, static_cast<std::size_t>(n));
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace tessary::testing_support
