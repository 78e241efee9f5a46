#include "host/command/output_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace tessary::host::command {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view temporarySuffix = ".tessary-partial";
constexpr std::size_t randomDigits = 16;
// As many links as the kernel follows before it says ELOOP.
constexpr int maxLinks = 40;
// The part of the target's name a temporary keeps, so that the temporary's name stays within NAME_MAX.
constexpr std::size_t keptNameLength = 200;

std::string reason(int error) {
    return std::strerror(error);
}

// Writes all of `bytes` to `fd`, from `offset` when one is given; 0, or the errno of the write that
// failed.
int writeAll(int fd, std::string_view bytes, std::optional<off_t> offset = std::nullopt) {
    while (!bytes.empty()) {
        const ssize_t written = offset ? ::pwrite(fd, bytes.data(), bytes.size(), *offset)
                                       : ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        if (offset)
            *offset += written;
    }
    return 0;
}

fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor of this process that a link in /proc names (/proc/self/fd/N, reached from /dev/stdout or
// /dev/fd/N), if it is one.
std::optional<int> ownDescriptor(const fs::path& link) {
    const std::string name = link.filename().string();
    int fd = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0)
        return std::nullopt;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"})
        if (struct stat ours{}; ::stat(own, &ours) == 0 && sameFile(ours, folder))
            return fd;
    return std::nullopt;
}

bool onProcFileSystem(const fs::path& folder) {
    struct statfs system {};
    return ::statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// A name no other temporary has: the target's name (its start), 16 random hex digits and our suffix.
std::string temporaryName(const std::string& name) {
    static std::mutex mutex;
    static std::random_device device;
    std::uint64_t random = 0;
    {
        const std::lock_guard lock(mutex);
        random = std::uint64_t{device()} << 32 | device();
    }
    char digits[randomDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random));
    return "." + name.substr(0, keptNameLength) + "." + digits + std::string(temporarySuffix);
}

// Whether `name` is NAME.partial-PID, as an earlier version of this tool named its temporaries, of a
// process that is gone.
bool isLegacyLeftover(std::string_view name, std::string_view of) {
    constexpr std::string_view infix = ".partial-";
    if (!name.starts_with(of) || name.substr(of.size(), infix.size()) != infix)
        return false;
    const std::string_view digits = name.substr(of.size() + infix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && pid > 0
           && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// A temporary beside `target`, made exclusively and locked while this process holds it open (the lock
// tells removeLeftovers that its writer is alive).
std::pair<fs::path, int> makeTemporary(const fs::path& path, const fs::path& target, mode_t mode) {
    const fs::path folder = folderOf(target);
    const std::string name = target.filename().string();
    removeLeftovers(folder, {&name, 1});
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temporary = folder / temporaryName(name);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw UnwritableOutput(path, reason(errno));
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        // Another run may have taken it for abandoned between the open and the lock.
        if (struct stat status{}; ::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return {temporary, fd};
        ::close(fd);
    }
    throw UnwritableOutput(path, "no temporary name is free beside it");
}

} // namespace

bool isTemporaryName(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(temporarySuffix))
        return false;
    name.remove_suffix(temporarySuffix.size());
    if (name.size() < 2 + 1 + randomDigits)
        return false;
    const std::string_view digits = name.substr(name.size() - randomDigits);
    return name[name.size() - randomDigits - 1] == '.' && std::ranges::all_of(digits, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void removeLeftovers(const fs::path& folder, std::span<const std::string> names) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (std::ranges::any_of(names, [&](const std::string& of) { return isLegacyLeftover(name, of); })) {
            if (entry.is_regular_file(error) && !entry.is_symlink(error))
                ::unlink(entry.path().c_str());
            continue;
        }
        if (!isTemporaryName(name))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A run holds its temporary's lock until it is done with it; a run that was killed holds none.
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
            && ::lstat(entry.path().c_str(), &named) == 0 && S_ISREG(named.st_mode) && sameFile(held, named))
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

StagedFile::StagedFile(fs::path path, std::string bytes) : path_(std::move(path)), target_(path_) {
    if (path_.filename().empty())
        throw UnwritableOutput(path_, "it names a folder");
    std::optional<struct stat> existing;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(target_.c_str(), &status) != 0) {
            if (errno != ENOENT)
                throw UnwritableOutput(path_, reason(errno));
            break;
        }
        if (S_ISLNK(status.st_mode)) {
            const fs::path folder = folderOf(target_);
            if (onProcFileSystem(folder)) {
                const auto own = ownDescriptor(target_);
                way_ = own ? Way::descriptor : Way::direct;
                fd_ = own.value_or(-1);
                bytes_ = std::move(bytes);
                return;
            }
            if (links == maxLinks)
                throw UnwritableOutput(path_, reason(ELOOP));
            std::error_code error;
            const fs::path link = fs::read_symlink(target_, error);
            const fs::path base = link.is_absolute() ? fs::path() : fs::canonical(folder, error);
            if (error)
                throw UnwritableOutput(path_, error.message());
            target_ = link.is_absolute() ? link : base / link;
            continue;
        }
        if (S_ISDIR(status.st_mode))
            throw UnwritableOutput(path_, "it is a folder");
        if (!S_ISREG(status.st_mode)) {
            way_ = Way::direct;
            bytes_ = std::move(bytes);
            return;
        }
        existing = status;
        break;
    }

    if (existing && existing->st_nlink > 1) {
        way_ = Way::inPlace;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd_ < 0)
            throw UnwritableOutput(path_, reason(errno));
        // Reserving the space does not change the file; a file system that cannot reserve is written anyway.
        if (!bytes.empty() && ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0
            && errno != EOPNOTSUPP && errno != ENOSYS) {
            const int error = errno;
            ::close(fd_);
            fd_ = -1;
            throw UnwritableOutput(path_, reason(error));
        }
        bytes_ = std::move(bytes);
        return;
    }

    way_ = Way::replaced;
    std::tie(temporary_, fd_) = makeTemporary(path_, target_, existing ? existing->st_mode & 0777 : 0666);
    int error = 0;
    if (existing) {
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
            // The file's owner and group where the user may give them; else the file becomes the user's.
            [[maybe_unused]] const int kept = ::fchown(fd_, existing->st_uid, existing->st_gid);
        }
        if (::fchmod(fd_, existing->st_mode & 07777) != 0)
            error = errno;
    }
    if (!error)
        error = writeAll(fd_, bytes);
    if (!error && ::fsync(fd_) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary_.c_str());
        ::close(fd_);
        fd_ = -1;
        throw UnwritableOutput(path_, reason(error));
    }
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : path_(std::move(other.path_)), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)), way_(other.way_), fd_(std::exchange(other.fd_, -1)),
      bytes_(std::move(other.bytes_)) {
}

StagedFile::~StagedFile() {
    if (way_ == Way::replaced && fd_ >= 0)
        ::unlink(temporary_.c_str());
    if (way_ != Way::descriptor && fd_ >= 0)
        ::close(fd_);
}

void StagedFile::commit() {
    int error = 0;
    switch (way_) {
    case Way::replaced:
        if (fd_ < 0)
            return;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            error = errno;
            ::unlink(temporary_.c_str());
        } else if (const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                   folder >= 0) {
            ::fsync(folder); // the rename made lasting, where the file system allows
            ::close(folder);
        }
        ::close(std::exchange(fd_, -1));
        break;
    case Way::inPlace:
        if (fd_ < 0)
            return;
        error = writeAll(fd_, bytes_, 0);
        if (!error && ::ftruncate(fd_, static_cast<off_t>(bytes_.size())) != 0)
            error = errno;
        if (!error && ::fsync(fd_) != 0)
            error = errno;
        ::close(std::exchange(fd_, -1));
        break;
    case Way::direct: {
        const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = errno;
            break;
        }
        error = writeAll(fd, bytes_);
        if (::close(fd) != 0 && !error && errno != EINTR)
            error = errno;
        break;
    }
    case Way::descriptor:
        error = writeAll(fd_, bytes_);
        fd_ = -1;
        break;
    }
    bytes_.clear();
    if (error)
        throw UnwritableOutput(path_, reason(error));
}

void writeWholeFile(const fs::path& path, std::string bytes) {
    StagedFile(path, std::move(bytes)).commit();
}

} // namespace tessary::host::command
