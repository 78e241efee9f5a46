#pragma once

#include "host/input/input_reader.h"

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

// The file at `path`, or standard input for "-", open to be read as far as its kind needs
// (input_reader.h). Throws UnreadableInput when it cannot be opened, and from reader() when a read fails.
class InputFile {
public:
    explicit InputFile(std::string_view path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    [[nodiscard]] input::InputReader& reader() { return reader_; }

private:
    int fd_ = -1; // owned unless it is standard input's
    input::InputReader reader_;
};

} // namespace tessary::host::command
