#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary::host::command {

// A file that cannot be read: what() is "FILE: reason", reason() the reason alone, for a report that
// names the file already.
class UnreadableInput : public std::runtime_error {
public:
    UnreadableInput(std::string_view path, std::string reason)
        : std::runtime_error(std::string(path) + ": " + reason), reason_(std::move(reason)) {}
    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The whole content of the file at `path`, or of standard input for "-". Throws UnreadableInput when it
// cannot be read.
[[nodiscard]] std::string readInputFile(std::string_view path);

} // namespace tessary::host::command
