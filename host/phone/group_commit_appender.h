#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct event;
struct event_base;

namespace tessary::host::phone {

// A file's name as the appender takes it: made once and shared, so that the lines of every push copy
// no string to name their files. A push's lines used to be named per push (pathOf made 8% of the
// phone's samples under h2load as std::filesystem::path, which splits its components on every
// construction and copy; as plain strings, 11 of the 58 allocations a push made).
class FileName {
public:
    FileName();
    FileName(std::string name) : name_(std::make_shared<const std::string>(std::move(name))) {}
    FileName(const char* name) : FileName(std::string(name)) {}
    FileName(const std::filesystem::path& name) : FileName(name.native()) {}

    [[nodiscard]] const std::string& str() const { return *name_; }
    friend bool operator==(const FileName& a, const FileName& b) {
        return a.name_ == b.name_ || *a.name_ == *b.name_;
    }

private:
    std::shared_ptr<const std::string> name_;
};

// One line for one file, without its line end.
struct AppendLine {
    FileName path;
    std::string text;
};

struct AppenderStats {
    std::uint64_t lines = 0;   // lines written
    std::uint64_t batches = 0; // batches written
    std::uint64_t syncs = 0;   // files synced (fdatasync), one per file a batch touched
};

struct AppenderOptions {
    // controls a pause the writer makes in each batch between writing and syncing, handed the batch's
    // line count (tests hold a batch open with it)
    std::function<void(std::size_t lines)> beforeSync;
};

// Makes lines durable for an event loop, in groups. A writer thread takes every group queued since its
// last batch, appends each touched file's lines in one write, syncs each touched file once (and the
// folder of a file it made), then hands the batch's callbacks back to the loop, which calls them on its
// own thread (woken through a pipe). A group's lines land together, in the order appended: when a batch
// fails, every file it touched is cut back to its size before the batch and each of its groups is told.
// A line is complete on disk only with its line end; a reader takes no line without one.
class GroupCommitAppender {
public:
    using Done = std::function<void(bool durable)>;

    explicit GroupCommitAppender(event_base* loop, AppenderOptions options = {});
    // Writes and syncs what is queued, then calls back every group still waiting, on the calling thread.
    ~GroupCommitAppender();
    GroupCommitAppender(const GroupCommitAppender&) = delete;
    GroupCommitAppender& operator=(const GroupCommitAppender&) = delete;

    // Queues a group; `done` runs on the loop's thread once all its lines are durable, or have failed.
    // An empty group is done at the next batch.
    void append(std::vector<AppendLine> lines, Done done);

    [[nodiscard]] AppenderStats stats() const;

    // A list to fill with a group's lines: one whose group is done, with the lines it had and their
    // strings' room (assigned, they need no allocation), or an empty one. On the loop's thread.
    // A push's lines live from the push until its batch is synced, hundreds of pushes later; made anew
    // for each push and freed a batch at a time, they were among the costliest of glibc's allocations.
    [[nodiscard]] std::vector<AppendLine> spareLines();

private:
    struct Group {
        std::vector<AppendLine> lines;
        Done done;
    };

    void run();
    [[nodiscard]] bool write(const std::vector<Group>& batch);
    void release();
    static void onWake(int fd, short what, void* self);

    AppenderOptions options_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    event* wake_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Group> queue_;
    // A written group goes back to the loop with its lines, which are freed there: memory freed on the
    // thread that allocated it stays in that thread's cache. With glibc's malloc, 100,000 pushes to one
    // activity from h2load (10 connections × 100 streams, TLS) took 2.9 s of the phone's CPU with the
    // lines freed on the writer's thread, 2.4 s freed on the loop's (medians of 3).
    struct Finished {
        Done done;
        bool durable = false;
        std::vector<AppendLine> lines;
    };
    std::vector<Finished> finished_;
    std::vector<Finished> releasing_;                 // on the loop's thread
    std::vector<std::vector<AppendLine>> spareLines_; // on the loop's thread
    AppenderStats stats_;
    bool stopping_ = false;
    std::thread writer_;
};

} // namespace tessary::host::phone
