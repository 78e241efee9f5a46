// Connections: limits, idle timeout, clients that misbehave, the graceful stop.
#include "tests/host/push_service/service_fixture.h"

#include <event2/event.h>
#include <nghttp2/nghttp2.h>

namespace tessary::host::push_service::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view preface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";

std::string frame(std::uint8_t type, std::uint8_t flags, std::uint32_t stream, std::string_view payload) {
    std::string bytes;
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (const int shift : {16, 8, 0})
        bytes += static_cast<char>((length >> shift) & 0xff);
    bytes += static_cast<char>(type);
    bytes += static_cast<char>(flags);
    for (const int shift : {24, 16, 8, 0})
        bytes += static_cast<char>((stream >> shift) & 0xff);
    return bytes + std::string(payload);
}

using ConnectionTest = ServiceTest;

TEST_F(ConnectionTest, ListensWhereToldAndReportsTheBoundAddress) {
    start();
    EXPECT_NE(service->port(), 0);
    EXPECT_EQ(service->address(), "127.0.0.1:" + std::to_string(service->port()));
    PushService second(loop, {.bundleId = "b", .keyId = "k", .teamId = "t", .verifyingKey = key}, receiver);
    try {
        second.listen("127.0.0.1", service->port());
        ADD_FAILURE() << "listened on a port in use";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(service->address()), std::string::npos) << error.what();
    }
    EXPECT_THROW(PushService(loop, {.bundleId = "b"}, receiver), std::invalid_argument);
}

TEST_F(ConnectionTest, AdvertisesItsLimitsAndRefusesAnOverlargeHead) {
    start([](PushServiceOptions& o) {
        o.maxConcurrentStreams = 7;
        o.maxHeaderListBytes = 2048;
    });
    const auto client = connect();
    const auto& refused =
        client->wait(client->request(with(pushFields(), "x-padding", std::string(2100, 'p')), payload));
    EXPECT_EQ(refused.status, 431);
    EXPECT_EQ(client->serverSettings().at(NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS), 7u);
    EXPECT_EQ(client->serverSettings().at(NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE), 2048u);
    EXPECT_EQ(client->wait(client->request(pushFields(), payload)).status, 200);
    EXPECT_EQ(receiver.received.size(), 1u);
}

// The answer comes while the client is still sending: the body is not read, nor kept, to its end.
TEST_F(ConnectionTest, OverlargeBodyIsAnsweredBeforeItEnds) {
    start();
    const auto client = connect();
    const auto bodyTooLong = client->request(pushFields(), std::string(4097, 'x'), "POST", devicePath, false);
    const auto& tooLong = client->wait(bodyTooLong);
    EXPECT_EQ(tooLong.status, 413);
    EXPECT_TRUE(tooLong.complete);
    EXPECT_EQ(tooLong.reset, NGHTTP2_NO_ERROR);

    const auto declaredTooLong = client->request(with(pushFields(), "content-length", "100000000"),
                                                 std::string(10, 'x'), "POST", devicePath, false);
    EXPECT_EQ(client->wait(declaredTooLong).status, 413);
    EXPECT_TRUE(receiver.received.empty());
    EXPECT_EQ(client->wait(client->request(pushFields(), payload)).status, 200);
}

// A refusal of a request whose declared body is within the limit does not reset the stream while the
// client still sends: curl 7.88 fails such a transfer, answer and all.
TEST_F(ConnectionTest, RefusalBeforeASmallDeclaredBodyEndsLeavesTheStreamOpen) {
    start();
    const auto client = connect();
    const auto small = client->request(
        with(with(pushFields(), "authorization", "bearer not.a.token"), "content-length", "10"), "{\"aps\"",
        "POST", devicePath, false);
    const auto undeclared = client->request(with(pushFields(), "authorization", "bearer not.a.token"),
                                            "{\"aps\"", "POST", devicePath, false);
    EXPECT_EQ(client->wait(undeclared).status, 403);
    // The first stream stays open for its body; its answer, and a reset, would come before the next.
    EXPECT_EQ(client->wait(client->request(pushFields(), payload)).status, 200);
    EXPECT_EQ(client->response(small).status, 403);
    EXPECT_TRUE(client->response(small).complete);
    EXPECT_FALSE(client->response(small).reset);
    EXPECT_EQ(client->response(undeclared).reset, NGHTTP2_NO_ERROR);
}

TEST_F(ConnectionTest, MalformedFrameEndsOnlyItsOwnConnection) {
    start();
    const auto bystander = connect();
    EXPECT_EQ(bystander->wait(bystander->request(pushFields(), payload)).status, 200);

    RawClient bad(service->port());
    bad.send(std::string(preface) + frame(NGHTTP2_SETTINGS, 0, 0, "") + frame(NGHTTP2_DATA, 0, 0, "oops"));
    ASSERT_TRUE(run([&] { return bad.readAvailable(); }));
    const auto goAways = goAwayFrames(bad.received());
    ASSERT_FALSE(goAways.empty());
    EXPECT_EQ(goAways.back().errorCode, NGHTTP2_PROTOCOL_ERROR);

    RawClient notHttp2(service->port());
    notHttp2.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(run([&] { return notHttp2.readAvailable(); }));

    EXPECT_EQ(bystander->wait(bystander->request(pushFields(), payload)).status, 200);
    const auto next = connect();
    EXPECT_EQ(next->wait(next->request(pushFields(), payload)).status, 200);
}

// A client that never reads its answers, which the receiver makes large, fills the sockets; another
// client is served all the same, and the stalled one is closed once idle.
TEST_F(ConnectionTest, StalledClientDoesNotStallAnother) {
    start([](PushServiceOptions& o) {
        o.maxConcurrentStreams = 1000;
        o.idleTimeout = 1500ms;
        o.closeTimeout = 200ms;
    });
    receiver.answerFor = [](const PushRequest& push) {
        return push.deviceToken == "5a5a" ? PushAnswer{400, std::string(1 << 20, 'r')} : PushAnswer{};
    };
    const auto stalled = connect();
    ASSERT_TRUE(run([&] { return stalled->connected(); }));
    stalled->stopReading();
    for (int i = 0; i < 30; ++i)
        stalled->request(pushFields(), payload, "POST", "/3/device/5a5a");
    ASSERT_TRUE(run([&] { return !receiver.received.empty(); }));
    run([] { return false; }, 300ms);
    const std::size_t stalledPushes = receiver.received.size();

    const auto healthy = connect();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(healthy->request(pushFields(), payload));
    for (const auto id : ids)
        EXPECT_EQ(healthy->wait(id, 2s).status, 200);
    // Its requests are no longer read while its answers wait (30 MiB of them would be): the service holds
    // a bounded amount for it.
    EXPECT_LT(stalledPushes, 30u);
    EXPECT_EQ(receiver.received.size(), stalledPushes + 20);
    EXPECT_EQ(service->connectionCount(), 2u);
    EXPECT_TRUE(run([&] { return service->connectionCount() == 0; }));
}

TEST_F(ConnectionTest, IdleConnectionGetsGoAwayThenCloses) {
    start([](PushServiceOptions& o) { o.idleTimeout = 200ms; });
    const auto client = connect();
    EXPECT_EQ(client->wait(client->request(pushFields(), payload)).status, 200);
    ASSERT_TRUE(run([&] { return client->disconnected(); }, 2s));
    ASSERT_TRUE(client->goAway());
    EXPECT_EQ(client->goAway()->errorCode, NGHTTP2_NO_ERROR);
    EXPECT_EQ(client->goAway()->data, R"({"reason":"IdleTimeout"})");
    EXPECT_TRUE(run([&] { return service->connectionCount() == 0; }));

    // Silent from the start.
    RawClient silent(service->port());
    EXPECT_TRUE(run([&] { return silent.readAvailable(); }, 2s));

    // A push the receiver holds is not idleness.
    receiver.holding = true;
    const auto waiting = connect();
    const auto id = waiting->request(pushFields(), payload);
    ASSERT_TRUE(run([&] { return receiver.held.size() == 1; }));
    run([] { return false; }, 500ms);
    EXPECT_FALSE(waiting->disconnected());
    receiver.held[0](PushAnswer{});
    EXPECT_EQ(waiting->wait(id).status, 200);
}

TEST_F(ConnectionTest, ClientsOverTheLimitAreClosed) {
    start([](PushServiceOptions& o) { o.maxConnections = 2; });
    const auto first = connect();
    const auto second = connect();
    EXPECT_EQ(first->wait(first->request(pushFields(), payload)).status, 200);
    EXPECT_EQ(second->wait(second->request(pushFields(), payload)).status, 200);
    const auto third = connect();
    EXPECT_TRUE(run([&] { return third->disconnected(); }));
    EXPECT_EQ(first->wait(first->request(pushFields(), payload)).status, 200);
}

TEST_F(ConnectionTest, GracefulStopAnswersWhatIsInFlight) {
    start();
    receiver.holding = true;
    const auto client = connect();
    const auto first = client->request(pushFields(), payload);
    const auto second = client->request(pushFields(), payload);
    ASSERT_TRUE(run([&] { return receiver.held.size() == 2; }));

    bool stopped = false;
    service->stop([&] { stopped = true; });
    const auto late = client->request(pushFields(), payload); // sent before the client hears of the stop
    EXPECT_EQ(client->wait(late).status, 503);
    EXPECT_EQ(client->response(late).body, R"({"reason":"Shutdown"})");
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(client->disconnected());
    EXPECT_TRUE(RawClient::refused(service->port()));

    receiver.held[0](PushAnswer{});
    receiver.held[1](PushAnswer{410, "Unregistered"});
    ASSERT_TRUE(run([&] { return stopped && client->disconnected(); }));
    EXPECT_EQ(client->response(first).status, 200);
    EXPECT_EQ(client->response(second).status, 410);
    ASSERT_TRUE(client->goAway());
    EXPECT_EQ(client->goAway()->data, R"({"reason":"Shutdown"})");
    EXPECT_EQ(client->goAway()->lastStreamId, late);
}

TEST_F(ConnectionTest, StopGivesUpOnAnswersThatNeverCome) {
    start([](PushServiceOptions& o) { o.stopTimeout = 300ms; });
    bool stoppedIdle = false;
    receiver.holding = true;
    const auto client = connect();
    client->request(pushFields(), payload);
    ASSERT_TRUE(run([&] { return receiver.held.size() == 1; }));
    service->stop([&] { stoppedIdle = true; });
    EXPECT_TRUE(run([&] { return stoppedIdle; }, 2s));
    EXPECT_EQ(service->connectionCount(), 0u);
    EXPECT_TRUE(run([&] { return client->disconnected(); }));
    receiver.held.clear(); // answers nobody waits for
}

TEST_F(ConnectionTest, StopWithoutConnectionsReturnsFromTheLoop) {
    start();
    bool stopped = false;
    service->stop([&] { stopped = true; });
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(run([&] { return stopped; }));
}

} // namespace
} // namespace tessary::host::push_service::testing
