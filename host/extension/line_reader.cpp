#include "host/extension/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessary::host::extension {
namespace {
constexpr std::size_t chunkSize = 64 * 1024;
}

LineReader::LineReader(Source source, std::size_t maxLineLength)
    : source_(std::move(source)), maxLineLength_(maxLineLength), buffer_(chunkSize, '\0') {
}

bool LineReader::refill() {
    if (exhausted_)
        return false;
    begin_ = 0;
    end_ = source_(buffer_.data(), buffer_.size());
    if (end_ == 0)
        exhausted_ = true;
    return end_ > 0;
}

LineReader::Status LineReader::next(std::string& line, std::size_t padding) {
    line.clear();
    bool overlong = false;
    bool sawAnything = false;
    for (;;) {
        if (begin_ == end_ && !refill()) {
            if (!sawAnything)
                return Status::end;
            break; // a last line without a terminator
        }
        sawAnything = true;
        const char* start = buffer_.data() + begin_;
        const char* stop = buffer_.data() + end_;
        const char* newline =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(stop - start)));
        const char* pieceEnd = newline ? newline : stop;
        const auto pieceLength = static_cast<std::size_t>(pieceEnd - start);
        if (!overlong) {
            if (line.size() + pieceLength > maxLineLength_ + 1) { // +1 leaves room for a "\r" to drop
                overlong = true;
                line.clear();
                line.shrink_to_fit();
            } else {
                line.append(start, pieceLength);
            }
        }
        begin_ += pieceLength;
        if (newline) {
            ++begin_;
            break;
        }
    }
    if (overlong)
        return Status::overlong;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > maxLineLength_) {
        line.clear();
        return Status::overlong;
    }
    line.reserve(line.size() + padding);
    return Status::line;
}

LineReader::Source fileDescriptorSource(int fd) {
    return [fd](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t count = ::read(fd, buffer, size);
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                return 0;
        }
    };
}

} // namespace tessary::host::extension
