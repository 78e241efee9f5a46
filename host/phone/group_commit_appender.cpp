#include "host/phone/group_commit_appender.h"

#include <algorithm>
#include <cerrno>
#include <event2/event.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessary::host::phone {
namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Lists of lines kept for groups to come: about as many as a batch holds under load (ours).
constexpr std::size_t maxSpareLines = 1024;

// One file a batch touches: every line the batch has for it, in order.
struct Touched {
    FileName path;
    std::string bytes;
    int fd = -1;
    off_t sizeBefore = 0;
    bool created = false;
};

} // namespace

FileName::FileName() {
    static const auto empty = std::make_shared<const std::string>();
    name_ = empty;
}

GroupCommitAppender::GroupCommitAppender(event_base* loop, AppenderOptions options)
    : options_(std::move(options)) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    wake_ = event_new(loop, wakeRead_, EV_READ | EV_PERSIST, &GroupCommitAppender::onWake, this);
    if (!wake_ || event_add(wake_, nullptr) != 0) {
        if (wake_)
            event_free(wake_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
        throw std::runtime_error("the appender cannot watch its pipe on the event loop");
    }
    writer_ = std::thread([this] { run(); });
}

GroupCommitAppender::~GroupCommitAppender() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    writer_.join();
    event_free(wake_);
    release();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void GroupCommitAppender::append(std::vector<AppendLine> lines, Done done) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({std::move(lines), std::move(done)});
    }
    queued_.notify_one();
}

AppenderStats GroupCommitAppender::stats() const {
    const std::lock_guard lock(mutex_);
    return stats_;
}

void GroupCommitAppender::run() {
    for (;;) {
        std::vector<Group> batch;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_.clear();
        }
        const bool durable = write(batch);
        {
            const std::lock_guard lock(mutex_);
            ++stats_.batches;
            for (Group& group : batch) {
                if (durable)
                    stats_.lines += group.lines.size();
                finished_.push_back({std::move(group.done), durable, std::move(group.lines)});
            }
        }
        const char byte = 1;
        // A full pipe already holds a wake-up the loop has not read.
        (void)!::write(wakeWrite_, &byte, 1);
    }
}

bool GroupCommitAppender::write(const std::vector<Group>& batch) {
    // Each file's bytes are measured first and gathered in one string made to their size (grown line by
    // line, copying them as it grew was a tenth of the writer's time).
    std::vector<Touched> files;
    std::vector<std::size_t> sizes;
    std::size_t lineCount = 0;
    for (const Group& group : batch)
        for (const AppendLine& line : group.lines) {
            auto file = std::ranges::find(files, line.path, &Touched::path);
            if (file == files.end()) {
                file = files.insert(files.end(), Touched{.path = line.path});
                sizes.push_back(0);
            }
            sizes[static_cast<std::size_t>(file - files.begin())] += line.text.size() + 1;
            ++lineCount;
        }
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i].bytes.reserve(sizes[i]);
    for (const Group& group : batch)
        for (const AppendLine& line : group.lines)
            std::ranges::find(files, line.path, &Touched::path)->bytes.append(line.text).push_back('\n');

    bool durable = true;
    for (Touched& file : files) {
        file.fd = ::open(file.path.str().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        file.created = file.fd >= 0;
        if (!file.created && errno == EEXIST)
            file.fd = ::open(file.path.str().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        struct stat status {};
        if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
            durable = false;
            break;
        }
        file.sizeBefore = status.st_size;
        if (!writeAll(file.fd, file.bytes)) {
            durable = false;
            break;
        }
    }
    if (durable && options_.beforeSync)
        options_.beforeSync(lineCount);
    std::uint64_t syncs = 0;
    for (const Touched& file : files) {
        if (!durable)
            break;
        durable = ::fdatasync(file.fd) == 0;
        ++syncs;
    }
    if (durable) {
        std::set<std::filesystem::path> folders;
        for (const Touched& file : files)
            if (file.created)
                folders.insert(std::filesystem::path(file.path.str()).parent_path());
        for (const auto& folder : folders)
            durable = durable && syncFolder(folder);
    }
    for (Touched& file : files) {
        if (file.fd < 0)
            continue;
        if (!durable && ::ftruncate(file.fd, file.sizeBefore) == 0)
            (void)::fdatasync(file.fd);
        ::close(file.fd);
    }
    const std::lock_guard lock(mutex_);
    stats_.syncs += syncs;
    return durable;
}

void GroupCommitAppender::release() {
    char drained[64];
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
    {
        const std::lock_guard lock(mutex_);
        releasing_.swap(finished_);
    }
    struct Cleared { // whatever a callback throws, no group is called back twice
        std::vector<Finished>& groups;
        ~Cleared() { groups.clear(); }
    } cleared{releasing_};
    for (Finished& group : releasing_) {
        if (group.done)
            group.done(group.durable);
        if (spareLines_.size() < maxSpareLines)
            spareLines_.push_back(std::move(group.lines));
    }
}

std::vector<AppendLine> GroupCommitAppender::spareLines() {
    if (spareLines_.empty())
        return {};
    std::vector<AppendLine> lines = std::move(spareLines_.back());
    spareLines_.pop_back();
    return lines;
}

void GroupCommitAppender::onWake(int, short, void* self) {
    static_cast<GroupCommitAppender*>(self)->release();
}

} // namespace tessary::host::phone
