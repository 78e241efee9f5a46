// What -o writes into, as a user meets it, and the staged file underneath: a file replaced whole through
// a temporary that leaves nothing behind, links followed and kept, devices and FIFOs written as they are,
// picture folders that hold what the phone shows and nothing stale, and leftovers of killed runs removed.
#include "host/command/output_file.h"
#include "tests/host/tool_run.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tessary::host {
namespace {

namespace fs = std::filesystem;

using Outcome = testing_support::ToolRun;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t permissions(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The names in `folder` that are StagedFile's temporaries.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (command::isTemporaryName(entry.path().filename().string()))
            names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A process id that no process has any more.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class OutputFile : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir())
                  / (std::string("tessary-output-file-")
                     + testing::UnitTest::GetInstance()->current_test_info()->name() + "-"
                     + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(TESSARY_SOURCE_DIR "/examples/clock-timer-running.json", folder_ / "clock.json");
        fs::copy_file(TESSARY_SOURCE_DIR "/examples/timelines/pomodoro-stale-at-its-end.jsonl",
                      folder_ / "pomodoro.jsonl");
    }
    void TearDown() override { fs::remove_all(folder_); }

    [[nodiscard]] Outcome run(const std::string& arguments) const {
        return testing_support::runTool(arguments, folder_);
    }

    fs::path folder_;
};

TEST_F(OutputFile, AStagedFileTakesThePlaceOfTheFileOnlyWhenCommitted) {
    const fs::path file = folder_ / "views.json";
    writeFile(file, "old");
    ::chmod(file.c_str(), 0640);
    {
        command::StagedFile dropped(file, "dropped");
        command::StagedFile kept(file, "new");
        const auto staged = temporaries(folder_);
        ASSERT_EQ(staged.size(), 2u) << "each staging has a name of its own";
        for (const auto& name : staged)
            EXPECT_EQ(permissions(folder_ / name), 0640u) << "the file's mode from the start";
        EXPECT_EQ(readFile(file), "old");
        kept.commit();
    }
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(permissions(file), 0640u);
    EXPECT_TRUE(temporaries(folder_).empty()) << "the dropped one removed, the committed one renamed";
}

// What a run killed while writing left is removed, and only that: not a temporary that a run is still
// writing (it holds its lock), nor a file that only looks like one.
TEST_F(OutputFile, RemovesTheLeftoversOfKilledRunsOnly) {
    const std::string dead = std::to_string(goneProcess());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> left = {".lockScreen.svg.0123456789abcdef.tessary-partial",
                                           "lockScreen.svg.partial-" + dead};
    const std::vector<std::string> kept = {
        ".views.json.fedcba9876543210.tessary-partial", // being written: locked below
        "lockScreen.svg.partial-" + alive,              // its writer is alive
        "notes.svg.partial-" + dead,                    // not a name this tool writes here
        ".notes.tessary-partial",
        ".lockScreen.svg.0123456789ABCDEF.tessary-partial",
        "lockScreen.svg.partial-x",
    };
    for (const auto& name : left)
        writeFile(folder_ / name, "left");
    for (const auto& name : kept)
        writeFile(folder_ / name, "kept");
    const int writing = ::open((folder_ / kept.front()).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);

    const std::string names[] = {"lockScreen.svg"};
    command::removeLeftovers(folder_, names);
    ::close(writing);
    for (const auto& name : left)
        EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(folder_ / name)) << name;
}

// -o by what its path names: a regular file is replaced keeping its mode and its hard links, a link is
// followed and stays a link, a device or /dev/fd/1 is written into; what cannot be written says why.
TEST_F(OutputFile, WritesIntoWhatThePathNames) {
    const std::string render = "render clock.json --at +1m --format json -o ";
    const std::string views = R"({"activity":{"state":"active")";
    const auto starts = [](const fs::path& path, const std::string& start) {
        return readFile(path).rfind(start, 0) == 0;
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        std::string output;
        int status;
        std::string error;
        std::function<void(const fs::path&, const Outcome&)> check;
    } cases[] = {
        {"a file keeps its mode",
         [](const fs::path& f) {
             writeFile(f / "v.json", "old");
             ::chmod((f / "v.json").c_str(), 0600);
         },
         "v.json", 0, "",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_TRUE(starts(f / "v.json", views));
             EXPECT_EQ(permissions(f / "v.json"), 0600u);
         }},
        {"a link to a file stays a link",
         [](const fs::path& f) {
             fs::create_directories(f / "real");
             writeFile(f / "real" / "v.json", "old");
             fs::create_symlink("real/v.json", f / "link.json");
         },
         "link.json", 0, "",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_TRUE(fs::is_symlink(f / "link.json"));
             EXPECT_TRUE(starts(f / "real" / "v.json", views));
             EXPECT_TRUE(temporaries(f).empty());
             EXPECT_TRUE(temporaries(f / "real").empty());
         }},
        {"a relative link in a linked folder",
         [](const fs::path& f) {
             fs::create_directories(f / "a" / "b");
             fs::create_directories(f / "c");
             writeFile(f / "a" / "v.json", "old");
             fs::create_symlink("../v.json", f / "a" / "b" / "link.json");
             fs::create_directory_symlink(f / "a" / "b", f / "c" / "to-b");
         },
         "c/to-b/link.json", 0, "",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_TRUE(starts(f / "a" / "v.json", views));
         }},
        {"a link to nothing yet makes the file",
         [](const fs::path& f) { fs::create_symlink("made.json", f / "link.json"); }, "link.json", 0, "",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_TRUE(fs::is_symlink(f / "link.json"));
             EXPECT_TRUE(starts(f / "made.json", views));
         }},
        {"a hard-linked file is rewritten in place",
         [](const fs::path& f) {
             writeFile(f / "v.json", std::string(20000, '\x01'));
             fs::create_hard_link(f / "v.json", f / "other.json");
         },
         "v.json", 0, "",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_EQ(fs::hard_link_count(f / "v.json"), 2u);
             EXPECT_EQ(readFile(f / "other.json"), readFile(f / "v.json"));
             EXPECT_TRUE(starts(f / "other.json", views));
             EXPECT_EQ(readFile(f / "v.json").find('\x01'), std::string::npos) << "the old tail cut off";
         }},
        {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/null", f / "null"); }, "null",
         0, "",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_TRUE(fs::is_symlink(f / "null"));
         }},
        {"this process's standard output", [](const fs::path&) {}, "/dev/fd/1", 0, "",
         [&](const fs::path&, const Outcome& run) {
             EXPECT_EQ(run.out.rfind(views, 0), 0u);
         }},
        {"a link to a full device", [](const fs::path& f) { fs::create_symlink("/dev/full", f / "full"); },
         "full", 1, "cannot write full: No space left on device",
         [&](const fs::path& f, const Outcome&) {
             EXPECT_TRUE(fs::is_symlink(f / "full"));
         }},
        {"a folder",
         [](const fs::path& f) { fs::create_directories(f / "dir"); },
         "dir",
         1,
         "cannot write dir: it is a folder",
         {}},
        {"a missing folder",
         [](const fs::path&) {},
         "missing/v.json",
         1,
         "cannot write missing/v.json: No such file or directory",
         {}},
        {"links in a loop",
         [](const fs::path& f) {
             fs::create_symlink("loop2", f / "loop1");
             fs::create_symlink("loop1", f / "loop2");
         },
         "loop1",
         1,
         "cannot write loop1: Too many levels of symbolic links",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path scratch = folder_ / "case";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy_file(folder_ / "clock.json", scratch / "clock.json");
        c.setUp(scratch);
        const Outcome result = testing_support::runTool(render + c.output, scratch);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.error.empty())
            EXPECT_EQ(result.err, "");
        else
            EXPECT_NE(result.err.find("tessary-live-activity: " + c.error), std::string::npos) << result.err;
        if (c.check)
            c.check(scratch, result);
    }
}

TEST_F(OutputFile, WritesIntoAFifoAsItIs) {
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // Open for reading first, so that the tool's open for writing does not wait.
    const int reader = ::open((folder_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Outcome result = run("render clock.json --at +1m --format text --presentation minimal -o fifo");
    EXPECT_EQ(result.status, 0) << result.err;
    char bytes[4096];
    const ssize_t count = ::read(reader, bytes, sizeof bytes);
    ::close(reader);
    EXPECT_EQ(
        std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(count, 0))).rfind("minimal:\n", 0), 0u);
    EXPECT_EQ(fs::status(folder_ / "fifo").type(), fs::file_type::fifo);
}

// A file larger than the process may write fails midway: the file is left as it was.
TEST_F(OutputFile, AWriteThatFailsLeavesTheFileAsItWas) {
    writeFile(folder_ / "views.json", "old");
    struct rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
    const struct rlimit limit { .rlim_cur = 8192, .rlim_max = previous.rlim_max };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Outcome result = run("render clock.json --at +1m --format json -o views.json");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, signal);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write views.json: File too large"), std::string::npos) << result.err;
    EXPECT_EQ(readFile(folder_ / "views.json"), "old");
    EXPECT_TRUE(temporaries(folder_).empty());
}

// A folder of pictures holds, in the format drawn, what the phone shows at the moment: once the activity
// has ended, its island's pictures go; the user's files and the other format's pictures stay.
TEST_F(OutputFile, AFolderHoldsThePicturesOfWhatThePhoneShowsNow) {
    const Outcome active = run("render pomodoro.jsonl --at +5m --format svg -o pictures");
    ASSERT_EQ(active.status, 0) << active.err;
    EXPECT_EQ(namesIn(folder_ / "pictures").size(), 13u) << "every scene";
    writeFile(folder_ / "pictures" / "notes.txt", "mine");
    writeFile(folder_ / "pictures" / "compact.png", "another run's");

    const Outcome ended = run("render pomodoro.jsonl --at +40m --format svg -o pictures");
    ASSERT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(namesIn(folder_ / "pictures"),
              (std::vector<std::string>{"compact.png", "lockScreen.svg", "notes.txt", "standBy.svg"}));
    EXPECT_NE(
        ended.err.find("tessary-live-activity: pictures holds the svg pictures of what the phone shows: "
                       "lockScreen.svg, standBy.svg; removed expandedLeading.svg, "),
        std::string::npos)
        << ended.err;

    const Outcome dismissed = run("render pomodoro.jsonl --at +50m --format svg -o pictures");
    ASSERT_EQ(dismissed.status, 0) << dismissed.err;
    EXPECT_EQ(namesIn(folder_ / "pictures"), (std::vector<std::string>{"compact.png", "notes.txt"}));
    EXPECT_NE(dismissed.err.find("pictures holds no svg pictures"), std::string::npos) << dismissed.err;
}

// A picture that cannot be written stops the run before any picture takes the place of the one before.
TEST_F(OutputFile, AFolderGetsEveryPictureOrNone) {
    ASSERT_EQ(run("render pomodoro.jsonl --at +5m --format svg -o pictures").status, 0);
    const std::vector<std::string> before = namesIn(folder_ / "pictures");
    const std::string lockScreen = readFile(folder_ / "pictures" / "lockScreen.svg");
    fs::remove(folder_ / "pictures" / "minimal.svg");
    fs::create_directories(folder_ / "pictures" / "minimal.svg");

    const Outcome failed = run("render pomodoro.jsonl --at +6m --format svg -o pictures");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("cannot write pictures/minimal.svg: it is a folder"), std::string::npos)
        << failed.err;
    EXPECT_EQ(readFile(folder_ / "pictures" / "lockScreen.svg"), lockScreen);
    EXPECT_EQ(namesIn(folder_ / "pictures"), before) << "nothing added, nothing removed";
}

// A run killed while writing leaves its temporary; the next run into the same folder removes it, and an
// earlier version's NAME.partial-PID beside what it writes, but no file of the user's.
TEST_F(OutputFile, TheNextRunRemovesWhatAKilledRunLeft) {
    const std::string dead = std::to_string(goneProcess());
    const struct {
        const char* arguments;
        const char* folder;
        const char* written;
    } cases[] = {
        {"render pomodoro.jsonl --at +5m --format svg -o pictures", "pictures", "lockScreen.svg"},
        {"render pomodoro.jsonl --at +40m --format svg -o pictures", "pictures", "minimal.svg"},
        {"render clock.json --at +1m --format svg --presentation minimal -o one/minimal.svg", "one",
         "minimal.svg"},
        {"demo -o gallery clock.json", "gallery", "index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const fs::path folder = folder_ / c.folder;
        fs::create_directories(folder);
        const std::string left[] = {"." + std::string(c.written) + ".0123456789abcdef.tessary-partial",
                                    std::string(c.written) + ".partial-" + dead};
        const std::string mine[] = {"notes.partial-" + dead, ".notes.tessary-partial"};
        for (const auto& name : left)
            writeFile(folder / name, "left");
        for (const auto& name : mine)
            writeFile(folder / name, "mine");
        const Outcome result = run(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        for (const auto& name : left)
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        for (const auto& name : mine)
            EXPECT_TRUE(fs::exists(folder / name)) << name;
    }
}

} // namespace
} // namespace tessary::host
