#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct Run {
    int status;
    std::string output;
};

// Runs a shell command line with the extension executable as $EXE and captures standard output.
Run shell(const std::string& commandLine) {
    const std::string command = "EXE='" TESSARY_EXECUTABLE "'; cd '" TESSARY_SOURCE_DIR "' && " + commandLine;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

TEST(ExtensionProcess, WritesNothingWithoutRequestsAndExitsZeroAtEndOfInput) {
    const auto run = shell("\"$EXE\" < /dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

TEST(ExtensionProcess, AnswersEveryExampleRequestOnItsOwnLine) {
    std::ifstream requests(TESSARY_SOURCE_DIR "/examples/requests.jsonl");
    std::stringstream content;
    content << requests.rdbuf();
    const auto run = shell("\"$EXE\" < examples/requests.jsonl");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(lineCount(run.output), lineCount(content.str()));
    EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << "the examples are all good requests";
}

TEST(ExtensionProcess, EndsQuietlyWhenItsOutputIsClosed) {
    const auto run = shell("\"$EXE\" < examples/requests.jsonl 2>&1 >&-; echo \"exit $?\"");
    EXPECT_EQ(run.output, "exit 0\n");
}

// An answer that cannot be written for another reason than its reader being gone is said, and fails.
TEST(ExtensionProcess, SaysWhenItsAnswersCannotBeWritten) {
    const auto run = shell("\"$EXE\" < examples/requests.jsonl 2>&1 >/dev/full; echo \"exit $?\"");
    EXPECT_EQ(run.output,
              "tessary-live-activity: cannot write standard output: No space left on device\nexit 1\n");
}

} // namespace
