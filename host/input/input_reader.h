#pragma once

#include "host/input/input_kind.h"
#include "platform/foundation/json_document.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tessary::host::input {

// Reads one input from a stream of bytes as far as its kind needs: a timeline whose first line is a push
// payload line by line, in memory that does not grow with its lines; anything else whole.
class InputReader {
public:
    // Reads at most `size` bytes into `buffer`; returns the count, 0 at the end of the input. A read error
    // is thrown as whatever the caller makes of it.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    explicit InputReader(Source source);
    // Over bytes already in memory, read in place.
    explicit InputReader(std::string_view bytes);

    // What the input holds, by inputKind's rules (input_kind.h), reading no further than its first line
    // when that line is a push payload with more lines after it. Throws the parser's DecodingError for
    // bytes that are none of the three kinds. Reads nothing away: whole() and nextLine() start at the top.
    [[nodiscard]] InputKind kind(foundation::JsonParser& parser);

    // Every byte of the input, read to its end.
    [[nodiscard]] std::string_view whole();

    // The next line that holds anything but white space, numbered and trimmed as timelineLines does; valid
    // until the next call. None at the end of the input.
    [[nodiscard]] std::optional<TimelineLine> nextLine();

    // Whether `bytes`, handed out by this reader, are followed by simdjson::SIMDJSON_PADDING readable bytes,
    // so that a parser reads them in place (JsonParser::parsePadded): always for bytes read from a source,
    // which are held with that much room after them; for bytes in memory, unless they end within that
    // much of the end.
    [[nodiscard]] bool padded(std::string_view bytes) const {
        return source_
               || static_cast<std::size_t>(memoryEnd_ - (bytes.data() + bytes.size()))
                      >= simdjson::SIMDJSON_PADDING;
    }

private:
    // Reads more after what is unread; false at the end of the input.
    bool refill();

    Source source_;
    // The bytes read from the source, unread ones at the end of what was read: `capacity_` bytes and
    // SIMDJSON_PADDING more, none of them set before they are read into.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::string_view unread_;         // within buffer_, or within the caller's bytes
    const char* memoryEnd_ = nullptr; // the end of the caller's bytes
    bool exhausted_ = false;
    std::size_t lineNumber_ = 0;
};

// A source over a file descriptor, in chunks, retrying interrupted reads. Throws std::runtime_error with
// the system's reason on a read error.
[[nodiscard]] InputReader::Source fileDescriptorSource(int fd);

} // namespace tessary::host::input
