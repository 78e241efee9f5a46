#include "host/input/input_reader.h"

#include "host/input/push_payload.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace tessary::host::input {
namespace {

// The buffer's first size, doubled whenever what is left unread fills more than half of it (one line that
// does not fit), so that each read has room for half the buffer at least.
constexpr std::size_t chunkSize = 64 * 1024;

bool blank(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

InputReader::InputReader(Source source) : source_(std::move(source)) {
}

InputReader::InputReader(std::string_view bytes)
    : unread_(bytes), memoryEnd_(bytes.data() + bytes.size()), exhausted_(true) {
}

bool InputReader::refill() {
    if (exhausted_)
        return false;
    const std::size_t kept = unread_.size();
    if (!buffer_ || kept > capacity_ / 2) {
        // Left uninitialized: only bytes the source has written are ever read.
        const std::size_t capacity = std::max(2 * capacity_, chunkSize);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity + simdjson::SIMDJSON_PADDING);
        if (kept > 0)
            std::memcpy(grown.get(), unread_.data(), kept);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    } else if (kept > 0 && unread_.data() != buffer_.get()) {
        std::memmove(buffer_.get(), unread_.data(), kept);
    }
    const std::size_t count = source_(buffer_.get() + kept, capacity_ - kept);
    exhausted_ = count == 0;
    unread_ = std::string_view(buffer_.get(), kept + count);
    return count > 0;
}

InputKind InputReader::kind(foundation::JsonParser& parser) {
    // A first line that is a whole push payload with more lines after it starts a timeline; telling so
    // spares reading a long timeline whole.
    std::size_t firstEnd = unread_.find('\n');
    while (firstEnd == std::string_view::npos && refill())
        firstEnd = unread_.find('\n');
    if (firstEnd != std::string_view::npos) {
        while (blank(unread_.substr(firstEnd + 1)) && refill()) {
        }
        if (!blank(unread_.substr(firstEnd + 1))) {
            try {
                if (isPushPayload(parser.parse(unread_.substr(0, firstEnd))))
                    return InputKind::timeline;
            } catch (const foundation::DecodingError&) {
            }
        }
    }
    return inputKind(whole(), parser);
}

std::string_view InputReader::whole() {
    while (refill()) {
    }
    return unread_;
}

std::optional<TimelineLine> InputReader::nextLine() {
    std::size_t searched = 0;
    for (;;) {
        const std::size_t end = unread_.find('\n', searched);
        if (end == std::string_view::npos && !exhausted_) {
            searched = unread_.size();
            refill();
            continue;
        }
        if (unread_.empty())
            return std::nullopt;
        std::string_view line = unread_.substr(0, end);
        unread_.remove_prefix(end == std::string_view::npos ? unread_.size() : end + 1);
        searched = 0;
        ++lineNumber_;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos)
            return TimelineLine{lineNumber_, line};
    }
}

InputReader::Source fileDescriptorSource(int fd) {
    return [fd](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t count = ::read(fd, buffer, size);
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                throw std::runtime_error(std::strerror(errno));
        }
    };
}

} // namespace tessary::host::input
