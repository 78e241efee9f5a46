// Making pushes durable before they are answered, each beside its baseline in the same run:
//   the group-commit appender, with 1, 8 and 64 pushes in flight (a push service with that many streams
//     waiting for their answers); each push leaves three lines, in its timeline, beside it and in the log
//                               vs the same lines written and synced push by push: one write and one
//                                  fdatasync per file per push, the same bytes in the same files.
// Both write to a folder under the system's temporary folder; the figures are those of its file system
// (ext4 on the development machine). Compare items per second, e.g.:
//   bench_phone_appender --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "host/phone/group_commit_appender.h"
#include "host/phone/random_token.h"

#include <benchmark/benchmark.h>
#include <event2/event.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tessary::host::phone;
namespace fs = std::filesystem;

// A push's three lines, as long as a typical update's.
std::vector<AppendLine> pushLines(const fs::path& folder, int n) {
    const std::string payload =
        R"({"aps":{"timestamp":)" + std::to_string(1766000000 + n)
        + R"(,"event":"update","content-state":{"mode":"pomodoro","runState":"running","startedAt":787692800,)"
          R"("endsAt":787694300,"title":"Focus session","detail":"Chapter 3","finishedText":"Break time"}}})";
    return {
        {folder / "timeline.jsonl", payload},
        {folder / "received.jsonl",
         R"({"source":"push","token":"ab12","apns-id":"00000000-0000-4000-8000-000000000001","apns-priority":10,)"
         R"("receivedAt":1766000000123,"answer":{"status":200}})"},
        {folder / "log.jsonl",
         R"({"receivedAt":1766000000123,"source":"push","verdict":"applied","warnings":[]})"}};
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("tessary-bench-" + randomHexToken(8));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

void groupCommit(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    Folder folder;
    event_base* base = event_base_new();
    {
        GroupCommitAppender appender(base);
        int n = 0;
        for (auto _ : state) {
            int answered = 0;
            for (int i = 0; i < inFlight; ++i)
                appender.append(pushLines(folder.path, n++), [&](bool durable) { answered += durable; });
            while (answered < inFlight)
                event_base_loop(base, EVLOOP_ONCE);
        }
        state.SetItemsProcessed(state.iterations() * inFlight);
        state.counters["syncsPerPush"] =
            static_cast<double>(appender.stats().syncs) / static_cast<double>(state.iterations() * inFlight);
    }
    event_base_free(base);
}
BENCHMARK(groupCommit)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

void syncEachPush(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    Folder folder;
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < inFlight; ++i)
            for (const AppendLine& line : pushLines(folder.path, n++)) {
                const int fd =
                    ::open(line.path.str().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
                const std::string bytes = line.text + "\n";
                benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
                benchmark::DoNotOptimize(::fdatasync(fd));
                ::close(fd);
            }
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(syncEachPush)->Arg(1)->Arg(8)->Arg(64)->UseRealTime();

} // namespace
