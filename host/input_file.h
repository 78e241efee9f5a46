#pragma once

#include <string>
#include <string_view>

namespace tessary::host {

// The whole content of the file at `path`, or of standard input for "-". Throws std::runtime_error
// with a one-line reason when it cannot be read.
[[nodiscard]] std::string readInputFile(std::string_view path);

} // namespace tessary::host
