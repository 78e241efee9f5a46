#include "host/phone/phone.h"
#include "loop_turns.h"
#include "pushes.h"
#include "temporary_folder.h"

#include <csignal>
#include <event2/event.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessary::host::phone {
namespace {

using namespace testing;
using foundation::Date;
namespace fs = std::filesystem;

class PhoneResumeTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    Date clock = at(0);
    event_base* base = event_base_new();
    ~PhoneResumeTest() override { event_base_free(base); }

    [[nodiscard]] std::unique_ptr<Phone> open(event_base* loop = nullptr) {
        return std::make_unique<Phone>(
            loop ? loop : base, PhoneOptions{.stateDir = folder.path, .bundleId = bundleId, .clock = [this] {
                                                 return clock;
                                             }});
    }
    // Hands a push to the phone and turns the loop until it is answered.
    push_service::PushAnswer receive(Phone& phone, const std::string& token, const std::string& body) {
        std::optional<push_service::PushAnswer> answer;
        phone.receive(pushTo(token, body),
                      [&](push_service::PushAnswer given) { answer = std::move(given); });
        runUntil(base, [&] { return answer.has_value(); });
        return answer.value_or(push_service::PushAnswer{0, "unanswered", std::nullopt});
    }
};

TEST_F(PhoneResumeTest, ResumesEveryActivityWithItsTokensAndItsLife) {
    std::string pushToStart, id, token;
    {
        const auto phone = open();
        pushToStart = phone->model().pushToStartTokens().at("RecordingActivityAttributes");
        ASSERT_EQ(receive(*phone, pushToStart, startPush(0)).status, 200);
        id = phone->model().activities().front()->id();
        token = phone->model().activities().front()->updateToken().value();
        clock = at(60);
        ASSERT_EQ(receive(*phone, token, updatePush(60, recordingState("interrupted"))).status, 200);
        std::optional<int> started;
        phone->appStart(
            R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
                + clockState() + "}",
            [&](int status, const std::string&) { started = status; });
        runUntil(base, [&] { return started.has_value(); });
        ASSERT_EQ(started, 200);
    }
    // Killed while writing a push it never answered.
    writeFile(folder.path / "timelines" / (id + ".jsonl"), R"({"aps":{"timestamp":17660)", std::ios::app);

    clock = at(120);
    {
        const auto phone = open();
        EXPECT_TRUE(phone->restoreProblems().empty());
        ASSERT_EQ(phone->stateFolder().repairs().size(), 1u);
        EXPECT_EQ(phone->model().pushToStartTokens().at("RecordingActivityAttributes"), pushToStart);
        ASSERT_EQ(phone->model().activities().size(), 2u);
        const PhoneActivity* resumed = phone->model().activity(id);
        ASSERT_NE(resumed, nullptr);
        EXPECT_EQ(resumed->updateToken(), token);
        EXPECT_EQ(resumed->entries().size(), 2u);
        EXPECT_EQ(resumed->entries()[1].arrival.receivedAt, at(60));
        EXPECT_EQ(resumed->contentAt(at(120)).line.find("interrupted") != std::string::npos, true);

        EXPECT_EQ(receive(*phone, token, updatePush(120)).status, 200);
        EXPECT_EQ(verdictName(resumed->entries().back().outcome.verdict), "applied");
    }
    // Its life goes on by the clock while the phone is off: past its 8 hours it has ended.
    clock = at(9 * hour);
    const auto phone = open();
    EXPECT_EQ(lifecycle::stateName(phone->model().activity(id)->at(phone->now()).state), "ended");
    const auto answer = receive(*phone, token, updatePush(9 * hour));
    EXPECT_EQ(answer.status, 410);
    EXPECT_EQ(answer.timestampMs, std::int64_t(1766000000 + 8 * 3600) * 1000);
    EXPECT_EQ(
        fileText(folder.path / "timelines" / (id + ".jsonl")).find(std::to_string(1766000000 + 9 * 3600)),
        std::string::npos)
        << "a refused push stays out of the timeline";
}

// A phone killed while it writes as fast as it is pushed to leaves nothing a restart cannot read.
TEST_F(PhoneResumeTest, AKilledPhoneLeavesNoHalfLineBehind) {
    std::string token;
    {
        const auto phone = open();
        ASSERT_EQ(receive(*phone, phone->model().pushToStartTokens().at("RecordingActivityAttributes"),
                          startPush(0))
                      .status,
                  200);
        token = phone->model().activities().front()->updateToken().value();
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent's loop stays the parent's: a forked child makes its own.
        event_base* own = event_base_new();
        const auto phone = open(own);
        std::function<void(int)> next = [&](int second) {
            phone->receive(pushTo(token, updatePush(second)),
                           [&, second](push_service::PushAnswer) { next(second + 1); });
        };
        for (int lane = 0; lane < 8; ++lane)
            next(1 + lane * 3000);
        event_base_dispatch(own);
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto lineCount = [&] {
        std::size_t lines = 0;
        for (const auto& entry : fs::directory_iterator(folder.path / "received"))
            lines += static_cast<std::size_t>(std::ranges::count(fileText(entry.path()), '\n'));
        return lines;
    };
    while (lineCount() < 200 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto phone = open();
    EXPECT_TRUE(phone->restoreProblems().empty());
    const PhoneActivity& activity = *phone->model().activities().front();
    const std::string timeline = fileText(folder.path / "timelines" / (activity.id() + ".jsonl"));
    EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(timeline, '\n')), activity.entries().size());
    EXPECT_TRUE(timeline.ends_with('\n'));
    EXPECT_GE(activity.entries().size(), 200u);
    for (const ActivityEntry& entry : activity.entries())
        EXPECT_NE(entry.outcome.verdict, Verdict::dropped) << entry.line;
}

} // namespace
} // namespace tessary::host::phone
