#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace tessary::host::phone_command {

// Replaces `path` whole and durably, for files that other programs watch for: `bytes` go to a file made
// beside it with O_EXCL under an unpredictable name, with `mode`, synced, renamed over `path`, and the
// folder synced. Throws std::runtime_error naming the file when it cannot.
void replaceFileDurably(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

} // namespace tessary::host::phone_command
