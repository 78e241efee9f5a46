#include "host/phone/phone_activity.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessary::host::phone {
namespace {

// Entries kept across the ends of the blocks (1, 2, 4, ... 128, then 256 each): every one where it was
// put, in order, and never moved by the entries that came after it.
TEST(ActivityEntries, KeepsEveryEntryInPlaceAcrossItsBlocks) {
    for (const std::size_t count : {1u, 2u, 3u, 254u, 255u, 256u, 511u, 512u, 1000u}) {
        SCOPED_TRACE(count);
        ActivityEntries entries;
        std::vector<const ActivityEntry*> places;
        for (std::size_t i = 0; i < count; ++i) {
            entries.push_back(
                {.line = "line " + std::to_string(i), .arrival = {}, .outcome = {}, .payload = {}});
            places.push_back(&entries.back());
        }
        ASSERT_EQ(entries.size(), count);
        EXPECT_EQ(entries.front().line, "line 0");
        EXPECT_EQ(entries.back().line, "line " + std::to_string(count - 1));
        std::size_t i = 0;
        for (const ActivityEntry& entry : entries) {
            EXPECT_EQ(entry.line, "line " + std::to_string(i));
            EXPECT_EQ(&entries[i], places[i]) << "entry " << i << " moved";
            ++i;
        }
        EXPECT_EQ(i, count);
    }
}

} // namespace
} // namespace tessary::host::phone
