// The commands' standard output: every byte put, in order, whether it comes in single characters, blocks
// that fit the buffer or blocks longer than it; and the reason the first write failed, kept.
#include "host/command/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessary::host::command {
namespace {

// What a descriptor's file holds from its start.
std::string contents(int fd) {
    std::string bytes;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

TEST(StandardOutputBuffer, WritesEveryBytePutInOrder) {
    constexpr std::size_t buffered = 1 << 16;
    // Sizes of the pieces put, one after another: single characters, blocks that fit what is left of the
    // buffer or not, and blocks as long as the buffer or longer.
    const std::vector<std::vector<std::size_t>> cases{
        {1, 1, 1},
        {100, buffered - 50, 100},
        {buffered},
        {buffered + 1},
        {10, 3 * buffered + 7, 1, buffered - 1, 2 * buffered},
        {buffered - 1, 1, buffered, 0, 5},
    };
    for (const auto& sizes : cases) {
        SCOPED_TRACE(::testing::PrintToString(sizes));
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::string expected;
        {
            StandardOutputBuffer buffer(::fileno(file));
            std::ostream out(&buffer);
            char next = 'a';
            for (const std::size_t size : sizes) {
                std::string piece;
                for (std::size_t i = 0; i < size; ++i) {
                    piece += next;
                    next = next == 'z' ? 'a' : static_cast<char>(next + 1);
                }
                if (size == 1)
                    out.put(piece[0]);
                else
                    out << piece;
                expected += piece;
            }
            out.flush();
            EXPECT_TRUE(out.good());
            EXPECT_EQ(buffer.error(), 0);
        }
        EXPECT_EQ(contents(::fileno(file)), expected);
        std::fclose(file);
    }
}

TEST(StandardOutputBuffer, KeepsTheReasonTheFirstWriteFailed) {
    for (const std::size_t size : {std::size_t{10}, std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        StandardOutputBuffer buffer(full);
        std::ostream out(&buffer);
        out << std::string(size, 'x');
        out.flush();
        EXPECT_FALSE(out.good());
        EXPECT_EQ(buffer.error(), ENOSPC);
        ::close(full);
    }
}

} // namespace
} // namespace tessary::host::command
