#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tessary::host::extension {

// Splits a byte stream into lines ("\n", with a "\r" before it dropped). A line longer than the cap
// is reported as overlong and skipped to its end without being held in memory.
class LineReader {
public:
    // Reads at most `size` bytes into `buffer`; returns the count, 0 at end of input.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    LineReader(Source source, std::size_t maxLineLength);

    enum class Status { line, overlong, end };
    // On `line`, `line` holds the line without its terminator; its capacity leaves `padding` spare
    // bytes after the end, so that a parser that reads past the end may be handed it directly.
    [[nodiscard]] Status next(std::string& line, std::size_t padding = 0);

private:
    bool refill();

    Source source_;
    std::size_t maxLineLength_;
    std::string buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

// A source over a file descriptor, retrying interrupted reads; a read error counts as end of input.
[[nodiscard]] LineReader::Source fileDescriptorSource(int fd);

} // namespace tessary::host::extension
