#include "host/extension/line_reader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessary::host {
namespace {

// Reads `input` in pieces of `piece` bytes and lists what the reader reports.
std::vector<std::string> readAll(const std::string& input, std::size_t cap, std::size_t piece) {
    std::size_t offset = 0;
    extension::LineReader reader(
        [&](char* buffer, std::size_t size) {
            const std::size_t count = std::min({size, piece, input.size() - offset});
            std::memcpy(buffer, input.data() + offset, count);
            offset += count;
            return count;
        },
        cap);
    std::vector<std::string> seen;
    std::string line;
    for (;;) {
        const auto status = reader.next(line);
        if (status == extension::LineReader::Status::end)
            return seen;
        seen.push_back(status == extension::LineReader::Status::overlong ? "<overlong>" : line);
    }
}

TEST(LineReader, SplitsLinesAndSkipsOverlongOnesWhateverTheReadSizes) {
    const struct {
        std::string input;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\nbb\n", {"a", "bb"}},
        {"a\r\nb", {"a", "b"}},
        {"12345\n123456\n1234\n", {"12345", "<overlong>", "1234"}},
        {"12345\r\n", {"12345"}}, // the dropped "\r" does not count against the cap
        {"1234567890123", {"<overlong>"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {1u, 2u, 7u, 1000u}) {
            SCOPED_TRACE(c.input + " in pieces of " + std::to_string(piece));
            EXPECT_EQ(readAll(c.input, 5, piece), c.expected);
        }
    }
}

} // namespace
} // namespace tessary::host
