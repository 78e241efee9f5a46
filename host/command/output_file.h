#pragma once

#include <filesystem>
#include <string>

namespace tessary::host::command {

// Writes `bytes` beside `path` and moves them there whole, so that a reader never finds half a file and
// a failed write leaves the file that was there as it was. Throws std::runtime_error when it cannot.
void writeWholeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace tessary::host::command
