#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tessary::host::command {

// A file that cannot be written: what() is "cannot write FILE: reason".
class UnwritableOutput : public std::runtime_error {
public:
    UnwritableOutput(const std::filesystem::path& path, std::string_view reason)
        : std::runtime_error("cannot write " + path.string() + ": " + std::string(reason)) {}
};

// The bytes of one output, made ready beside what its path names and put in its place by commit(). What
// the path names decides how:
// - a regular file, or nothing yet: the bytes are written and synced to a temporary in the same folder,
//   made exclusively under an unpredictable name ("." NAME "." 16 hex digits ".tessary-partial") with the
//   file's mode and owner (a new file: 0666 less the umask), and commit() renames it over the file. A
//   reader finds the old file or the new one, never a part of either; a write that fails leaves the old.
// - a regular file with more than one hard link: rewritten in place, so that every name of it shows the
//   new bytes; its space is reserved when staged, so that a full disk is found before it is touched.
// - a symbolic link: followed to the end of its chain, and the file there written as above; the link
//   stays as it is. A link to a name that does not exist yet makes that file.
// - anything else (a device, a FIFO, /dev/stdout, /dev/fd/N): written directly by commit(), as
//   `cat > PATH` writes it; /dev/stdout and the like write to this process's own descriptor.
// Destroyed before commit(), a StagedFile removes its temporary and leaves the path as it was.
class StagedFile {
public:
    // Throws UnwritableOutput when the bytes cannot be made ready.
    StagedFile(std::filesystem::path path, std::string bytes);
    StagedFile(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    StagedFile& operator=(StagedFile&&) = delete;
    ~StagedFile();

    // Puts the bytes in place. Throws UnwritableOutput when it cannot.
    void commit();

private:
    enum class Way { replaced, inPlace, direct, descriptor };

    std::filesystem::path path_;      // as the caller named it, for messages
    std::filesystem::path target_;    // what is written: the file at the end of the links
    std::filesystem::path temporary_; // Way::replaced: the temporary beside the target
    Way way_ = Way::replaced;
    int fd_ =
        -1; // Way::replaced: the temporary, Way::inPlace: the file, Way::descriptor: our own (not owned)
    std::string bytes_; // what commit() writes, for every way but Way::replaced
};

// StagedFile(path, bytes).commit(). Throws UnwritableOutput when it cannot.
void writeWholeFile(const std::filesystem::path& path, std::string bytes);

// Whether `name` is the name of one of StagedFile's temporaries.
[[nodiscard]] bool isTemporaryName(std::string_view name);

// Removes from `folder` what runs killed while writing there left: every temporary that no run is writing
// any more (one a run is still writing is left to it), and for each of `names` the NAME.partial-PID that
// earlier versions of this tool wrote beside it, once process PID is gone. Every other file stays.
// StagedFile does this for the folder it writes into and the name it writes.
void removeLeftovers(const std::filesystem::path& folder, std::span<const std::string> names = {});

} // namespace tessary::host::command
