// A write to -o that fails part-way keeps the file that was there, leaves nothing beside it, and says so.
// The tool runs with a limit on the size of the files it writes, smaller than what it writes, as a full
// disk or a quota would stop it; SIGXFSZ is ignored, so the write fails (EFBIG) and the process goes on.
#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessary::host {
namespace {

namespace fs = std::filesystem;

struct LimitedRun {
    int status = -1; // the exit status; -1 when a signal ended the process
    std::string err;
};

// Runs the tool with `arguments` in the repository, its files limited to `limit` bytes.
LimitedRun runWithFileSizeLimit(const std::vector<std::string>& arguments, rlim_t limit) {
    std::vector<char*> argv{const_cast<char*>(TESSARY_EXECUTABLE)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const rlimit fileSize{limit, limit};
    int errors[2];
    if (::pipe(errors) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) { // only calls that are safe between fork and exec
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        ::close(errors[1]);
        ::signal(SIGXFSZ, SIG_IGN);
        if (::chdir(TESSARY_SOURCE_DIR) != 0 || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    LimitedRun run;
    std::array<char, 4096> buffer;
    for (ssize_t n; (n = ::read(errors[0], buffer.data(), buffer.size())) != 0;)
        if (n > 0)
            run.err.append(buffer.data(), static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string contents(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(FailedWrite, KeepsThePreviousFileAndLeavesNothingBesideIt) {
    const fs::path folder =
        fs::temp_directory_path() / ("tessary-failed-write-" + std::to_string(::getpid()));
    const std::string example = "examples/recording-recording.json";
    const struct {
        const char* name;
        std::vector<std::string> arguments; // before -o
        fs::path output;                    // -o
        fs::path previous;                  // the file there before, which must stay
    } cases[] = {
        {"a picture",
         {"render", example, "--presentation", "lockScreen", "--format", "svg"},
         "picture.svg",
         "picture.svg"},
        {"the views' JSON", {"render", example, "--format", "json"}, "views.json", "views.json"},
        {"the gallery page", {"demo", example}, "gallery", "gallery/index.html"},
    };
    const std::string previous = "the previous output\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories((folder / c.previous).parent_path());
        std::ofstream(folder / c.previous, std::ios::binary) << previous;
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", (folder / c.output).string()});

        const LimitedRun run = runWithFileSizeLimit(arguments, 1024);
        EXPECT_GT(run.status, 0) << "a failed write fails the command, with no crash: " << run.err;
        EXPECT_NE(run.err.find(c.previous.filename().string()), std::string::npos)
            << "the error does not name the file: " << run.err;
        EXPECT_EQ(contents(folder / c.previous), previous);
        std::vector<fs::path> left;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (!entry.is_directory())
                left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{folder / c.previous}) << "a partial file is left";

        // Without the limit the same command replaces the file.
        EXPECT_EQ(runWithFileSizeLimit(arguments, RLIM_INFINITY).status, 0);
        EXPECT_NE(contents(folder / c.previous), previous);
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace tessary::host
