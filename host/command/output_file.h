#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tessary::host::command {

// Writes `bytes` beside `path` and moves them there whole, so that a reader never finds half a file and
// a failed write leaves the file that was there as it was. Throws std::runtime_error when it cannot.
void writeWholeFile(const std::filesystem::path& path, const std::string& bytes);

// Replaces `path` whole and durably, for files that other programs watch for: `bytes` go to a file made
// beside it with O_EXCL under an unpredictable name, with `mode`, synced, renamed over `path`, and the
// folder synced. Throws std::runtime_error naming the file when it cannot.
void replaceFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

} // namespace tessary::host::command
