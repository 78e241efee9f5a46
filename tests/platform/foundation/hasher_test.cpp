#include "platform/foundation/hasher.h"

#include <gtest/gtest.h>
#include <string>
#include <xxhash.h>

namespace tessary::foundation {
namespace {

// However the input is cut into calls, and whether or not it outgrows the hasher's own buffer, the
// result is XXH3 of all the bytes in one pass.
TEST(Hasher, EqualsOnePassOverTheBytesFedInAnyChunks) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<char>(i * 31 + 7));
    for (const std::size_t size : {0u, 1u, 240u, 1023u, 1024u, 1025u, 5000u}) {
        for (const std::size_t chunk : {1u, 7u, 1000u, 5000u}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", chunk " << chunk);
            Hasher hasher(99);
            for (std::size_t at = 0; at < size; at += chunk)
                hasher.combine(std::string_view(bytes).substr(at, std::min(chunk, size - at)));
            EXPECT_EQ(hasher.finalize(), XXH3_64bits_withSeed(bytes.data(), size, 99));
        }
    }
}

TEST(Hasher, SingleBytesAreFedAsBytes) {
    Hasher bytes(5), view(5);
    bytes.combine(std::uint8_t{0});
    bytes.combine(std::uint8_t{1});
    view.combine(std::string_view("\0\1", 2));
    EXPECT_EQ(bytes.finalize(), view.finalize());
}

TEST(Hasher, ProcessSeedIsSettableAndSeedsChangeTheResult) {
    Hasher::setProcessSeed(1234);
    EXPECT_EQ(Hasher::processSeed(), 1234u);
    Hasher fromProcess, explicitSeed(1234), otherSeed(1235);
    for (Hasher* hasher : {&fromProcess, &explicitSeed, &otherSeed})
        hasher->combine("recording");
    EXPECT_EQ(fromProcess.finalize(), explicitSeed.finalize());
    EXPECT_NE(fromProcess.finalize(), otherSeed.finalize());
}

} // namespace
} // namespace tessary::foundation
