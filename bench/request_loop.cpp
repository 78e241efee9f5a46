// The extension process's figures, each beside its baseline:
// - answering requests for all seven presentations, against simdjson parsing the same lines alone;
// - process start to first answer, against a C++ hello world built the same way and, as the floor of
//   any process start, a C one;
// - peak memory of a process that answers 1,000 and 10,000 requests.
#include "entry/tessary_live_activity_bundle.h"
#include "host/extension/request_handler.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <simdjson.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tessary;

namespace {

// The example requests that ask for views, each asking for all presentations.
std::vector<std::string> exampleRequests() {
    std::ifstream file(TESSARY_SOURCE_DIR "/examples/requests.jsonl");
    std::vector<std::string> requests;
    for (std::string line; std::getline(file, line);)
        if (line.find("\"presentation\"") == std::string::npos && line.find("runIntent") == std::string::npos)
            requests.push_back(line);
    return requests;
}

void BM_AnswerAllPresentations(benchmark::State& state) {
    const auto requests = exampleRequests();
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    host::extension::RequestHandler handler(bundle);
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const auto& request = requests[i++ % requests.size()];
        benchmark::DoNotOptimize(handler.answer(request));
        bytes += request.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_AnswerAllPresentations);

void BM_SimdjsonParseSameRequests(benchmark::State& state) {
    const auto requests = exampleRequests();
    simdjson::dom::parser parser;
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const auto& request = requests[i++ % requests.size()];
        benchmark::DoNotOptimize(parser.parse(request).error());
        bytes += request.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SimdjsonParseSameRequests);

struct Child {
    pid_t pid;
    int input;  // the child's standard input
    int output; // the child's standard output
};

Child spawn(const char* path) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) || ::pipe(fromChild))
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, path, &actions, nullptr, argv, environ))
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    return {pid, toChild[1], fromChild[0]};
}

// Reads until `lines` line ends have arrived (or end of output).
void readLines(int fd, std::size_t lines) {
    char buffer[65536];
    while (lines > 0) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            lines -= buffer[i] == '\n' && lines > 0;
    }
}

void finish(const Child& child) {
    ::close(child.input);
    char buffer[4096];
    while (::read(child.output, buffer, sizeof buffer) > 0) {
    }
    ::close(child.output);
    int status;
    ::waitpid(child.pid, &status, 0);
}

void BM_StartToFirstAnswer_Extension(benchmark::State& state) {
    const std::string request = exampleRequests().front() + "\n";
    for (auto _ : state) {
        const Child child = spawn(TESSARY_EXECUTABLE);
        if (::write(child.input, request.data(), request.size()) < 0)
            std::abort();
        readLines(child.output, 1);
        state.PauseTiming();
        finish(child);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstAnswer_Extension)->Unit(benchmark::kMillisecond)->UseRealTime();

void helloWorldStart(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        const Child child = spawn(path);
        readLines(child.output, 1);
        state.PauseTiming();
        finish(child);
        state.ResumeTiming();
    }
}

void BM_StartToFirstAnswer_HelloWorld(benchmark::State& state) {
    helloWorldStart(state, TESSARY_HELLO_WORLD);
}
BENCHMARK(BM_StartToFirstAnswer_HelloWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstAnswer_HelloWorldC(benchmark::State& state) {
    helloWorldStart(state, TESSARY_HELLO_WORLD_C);
}
BENCHMARK(BM_StartToFirstAnswer_HelloWorldC)->Unit(benchmark::kMillisecond)->UseRealTime();

// The high-water mark of a live process's resident memory. (The rusage of a spawned child is no
// use here: it may carry the spawning process's own peak from before the exec.)
long peakResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

// Peak resident memory of the extension process after answering N requests; the writer thread keeps
// the pipe fed while answers are read, so neither side blocks.
void BM_PeakMemory(benchmark::State& state) {
    const auto requests = exampleRequests();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::string input;
    for (std::size_t i = 0; i < count; ++i)
        input += requests[i % requests.size()] + "\n";
    long maxKilobytes = 0;
    for (auto _ : state) {
        const Child child = spawn(TESSARY_EXECUTABLE);
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(child.output);
            std::size_t offset = 0;
            while (offset < input.size()) {
                const ssize_t written = ::write(child.input, input.data() + offset, input.size() - offset);
                if (written <= 0)
                    ::_exit(1);
                offset += static_cast<std::size_t>(written);
            }
            ::_exit(0);
        }
        readLines(child.output, count);
        ::waitpid(writer, nullptr, 0);
        maxKilobytes = peakResidentKilobytes(child.pid);
        finish(child);
    }
    state.counters["peak_MB"] = static_cast<double>(maxKilobytes) / 1024.0;
    state.counters["requests"] = static_cast<double>(count);
}
BENCHMARK(BM_PeakMemory)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
