#include "host/phone/state_folder.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

namespace tessary::host::phone {
namespace {

using namespace testing;
namespace fs = std::filesystem;

TEST(StateFolder, CutsATornLastLine) {
    TemporaryFolder folder;
    const struct {
        std::string bytes;
        std::size_t cut;
        std::string kept;
    } rows[]{{"", 0, ""}, {"a\n", 0, "a\n"}, {"a\nb\n{\"aps\":{\"ti", 11, "a\nb\n"}, {"torn", 4, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        const auto file = folder.path / "file.jsonl";
        writeFile(file, row.bytes);
        EXPECT_EQ(cutTornLastLine(file), row.cut);
        EXPECT_EQ(fileText(file), row.kept);
    }
}

TEST(StateFolder, KeepsOnlyTheLinesBothFilesHoldAndItsTokens) {
    TemporaryFolder folder;
    fs::create_directories(folder.path / "timelines");
    fs::create_directories(folder.path / "received");
    // A crash after the timeline's line was synced and before the line beside it was: never answered.
    writeFile(folder.path / "timelines/A.jsonl", "start\nupdate\nunanswered\n");
    writeFile(folder.path / "received/A.jsonl", "{\"receivedAt\":2}\n{\"receivedAt\":3}\n{\"recei");
    // A start whose line beside it never landed.
    writeFile(folder.path / "timelines/B.jsonl", "start\n");
    writeFile(folder.path / "received/B.jsonl", "");
    writeFile(folder.path / "timelines/C.jsonl", "start\n");
    writeFile(folder.path / "received/C.jsonl", "{\"receivedAt\":1}\n");
    writeFile(folder.path / ".tokens-left-by-a-crash.tmp", "{");

    PushToStartTokens tokens;
    {
        const StateFolder state(folder.path);
        tokens = state.pushToStartTokens();
        ASSERT_EQ(state.activities().size(), 2u);
        EXPECT_EQ(state.activities()[0].id, "C") << "in the order they started";
        const StoredActivity& a = state.activities()[1];
        EXPECT_EQ(a.timeline, (std::vector<std::string>{"start", "update"}));
        EXPECT_EQ(a.received.size(), 2u);
        EXPECT_EQ(state.repairs().size(), 3u);
        EXPECT_EQ(fileText(folder.path / "timelines/A.jsonl"), "start\nupdate\n");
        EXPECT_FALSE(fs::exists(folder.path / "timelines/B.jsonl"));
        EXPECT_FALSE(fs::exists(folder.path / ".tokens-left-by-a-crash.tmp"));
    }
    EXPECT_EQ(tokens.size(), 2u);
    for (const auto& [type, token] : tokens)
        EXPECT_EQ(token.size(), 64u) << type;

    const StateFolder reopened(folder.path);
    EXPECT_EQ(reopened.pushToStartTokens(), tokens) << "push-to-start tokens last across restarts";
    EXPECT_TRUE(reopened.repairs().empty());
}

TEST(StateFolder, RefusesTokensItCannotRead) {
    TemporaryFolder folder;
    writeFile(folder.path / "tokens.json", R"({"pushToStartTokens": 7})");
    EXPECT_THROW(StateFolder{folder.path}, std::runtime_error);
    EXPECT_EQ(fileText(folder.path / "tokens.json"), R"({"pushToStartTokens": 7})") << "nothing is replaced";
}

} // namespace
} // namespace tessary::host::phone
