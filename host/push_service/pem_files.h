#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tessary::host::push_service {

// Reads a whole file; throws std::runtime_error naming the file when it cannot.
[[nodiscard]] std::string readPemFile(const std::filesystem::path& path);
// Writes `contents` to a new file beside `path` with `mode`, then renames it over `path`: a reader sees
// the old file or the whole new one, and a private key is never readable by others, not even briefly.
// Throws std::runtime_error naming the file when it cannot.
void writePemFile(const std::filesystem::path& path, std::string_view contents, mode_t mode);

} // namespace tessary::host::push_service
