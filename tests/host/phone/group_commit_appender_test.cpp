#include "host/phone/group_commit_appender.h"
#include "loop_turns.h"
#include "temporary_folder.h"

#include <atomic>
#include <condition_variable>
#include <event2/event.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace tessary::host::phone {
namespace {

using namespace testing;

TEST(GroupCommitAppender, WritesManyGroupsInFewBatchesAndReleasesEachAnswerAfterItsSync) {
    TemporaryFolder folder;
    const auto first = folder.path / "first.jsonl";
    const auto second = folder.path / "second.jsonl";
    event_base* base = event_base_new();
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> held{0};
    {
        // The first batch waits before its syncs until every group has been queued and the loop has run.
        GroupCommitAppender appender(base, {.beforeSync = [&](std::size_t) {
                                         if (held++ > 0)
                                             return;
                                         std::unique_lock lock(mutex);
                                         opened.wait(lock, [&] { return open; });
                                     }});
        constexpr int groups = 200;
        int answered = 0;
        for (int i = 0; i < groups; ++i)
            appender.append({{first, "a" + std::to_string(i)}, {second, "b" + std::to_string(i)}},
                            [&, i](bool durable) {
                                EXPECT_TRUE(durable);
                                EXPECT_EQ(answered, i) << "answers come in the order of their groups";
                                ++answered;
                            });
        for (int turn = 0; turn < 20; ++turn) {
            event_base_loop(base, EVLOOP_NONBLOCK);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(answered, 0) << "no answer before its batch is synced";
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
        runUntil(base, [&] { return answered == groups; });

        const AppenderStats stats = appender.stats();
        EXPECT_EQ(stats.lines, 2u * groups);
        EXPECT_LE(stats.batches, 2u);
        EXPECT_EQ(stats.syncs, 2 * stats.batches) << "one sync per touched file per batch";
    }
    std::string expected;
    for (int i = 0; i < 200; ++i)
        expected += "a" + std::to_string(i) + "\n";
    EXPECT_EQ(fileText(first), expected);
    event_base_free(base);
}

TEST(GroupCommitAppender, AFailedBatchLeavesEveryFileItTouchedAsItWas) {
    TemporaryFolder folder;
    const auto kept = folder.path / "kept.jsonl";
    writeFile(kept, "before\n");
    event_base* base = event_base_new();
    {
        GroupCommitAppender appender(base);
        std::optional<bool> result;
        appender.append({{kept, "new"}, {folder.path / "no-such-folder" / "x.jsonl", "lost"}},
                        [&](bool durable) { result = durable; });
        runUntil(base, [&] { return result.has_value(); });
        EXPECT_EQ(result, false);
        EXPECT_EQ(fileText(kept), "before\n");

        // The next group is written as if nothing had happened.
        result.reset();
        appender.append({{kept, "after"}}, [&](bool durable) { result = durable; });
        runUntil(base, [&] { return result.has_value(); });
        EXPECT_EQ(result, true);
    }
    EXPECT_EQ(fileText(kept), "before\nafter\n");
    event_base_free(base);
}

} // namespace
} // namespace tessary::host::phone
