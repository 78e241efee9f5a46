// The provider interface's answers, through a real loopback connection.
#include "host/push_service/identifiers.h"
#include "tests/host/push_service/service_fixture.h"

#include <event2/event.h>
#include <simdjson.h>

namespace tessary::host::push_service::testing {
namespace {

struct Expected {
    int status;
    std::string reason; // empty for 200
};

// The answer's JSON body: its "reason" and, if any, its "timestamp".
std::pair<std::string, std::optional<std::int64_t>> reasonOf(const std::string& body) {
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(body).get(object))
        return {"(not a JSON object: " + body + ")", std::nullopt};
    std::string_view reason;
    std::int64_t timestamp = 0;
    const bool hasTimestamp = !object["timestamp"].get_int64().get(timestamp);
    if (object["reason"].get_string().get(reason))
        return {"(no reason: " + body + ")", std::nullopt};
    return {std::string(reason), hasTimestamp ? std::optional(timestamp) : std::nullopt};
}

using AnswersTest = ServiceTest;

TEST_F(AnswersTest, EachCheckAnswersWithThePlatformsStatusAndReason) {
    start();
    const Fields push = pushFields();
    const std::string expired = "bearer " + goodToken(key.get(), nowMs / 1000 - 3601);
    struct Case {
        std::string name;
        Fields fields;
        std::string method = "POST";
        std::string path = devicePath;
        std::string body = payload;
        std::optional<PushAnswer> receiverAnswer; // none: 200
        Expected expected;
    };
    // Case{name, fields, method, path, body, receiver's answer, expected}
    const std::vector<Case> cases = {
        {"a push that passes", push, "POST", devicePath, payload, {}, {200, ""}},
        {"priority 5", with(push, "apns-priority", "5"), "POST", devicePath, payload, {}, {200, ""}},
        {"priority 1", with(push, "apns-priority", "1"), "POST", devicePath, payload, {}, {200, ""}},
        {"expiration 0", with(push, "apns-expiration", "0"), "POST", devicePath, payload, {}, {200, ""}},
        {"collapse id of 64 bytes",
         with(push, "apns-collapse-id", std::string(64, 'c')),
         "POST",
         devicePath,
         payload,
         {},
         {200, ""}},
        {"a body of 4096 bytes", push, "POST", devicePath, std::string(4096, ' '), {}, {200, ""}},
        {"GET", push, "GET", devicePath, "", {}, {405, "MethodNotAllowed"}},
        {"another path",
         push,
         "POST",
         "/3/devices/" + std::string(deviceToken),
         payload,
         {},
         {404, "BadPath"}},
        {"a path under the token", push, "POST", devicePath + "/x", payload, {}, {404, "BadPath"}},
        {"no token in the path", push, "POST", "/3/device/", payload, {}, {400, "MissingDeviceToken"}},
        {"a token that is not hex", push, "POST", "/3/device/xyz0", payload, {}, {400, "BadDeviceToken"}},
        {"a token of odd length", push, "POST", "/3/device/abc", payload, {}, {400, "BadDeviceToken"}},
        {"a repeated header",
         [&] {
             auto f = push;
             f.emplace_back("apns-topic", std::string(liveTopic));
             return f;
         }(),
         "POST",
         devicePath,
         payload,
         {},
         {400, "DuplicateHeaders"}},
        {"no authorization",
         without(push, "authorization"),
         "POST",
         devicePath,
         payload,
         {},
         {403, "MissingProviderToken"}},
        {"a garbage token",
         with(push, "authorization", "bearer abc"),
         "POST",
         devicePath,
         payload,
         {},
         {403, "InvalidProviderToken"}},
        {"a token over an hour old",
         with(push, "authorization", expired),
         "POST",
         devicePath,
         payload,
         {},
         {403, "ExpiredProviderToken"}},
        {"no topic", without(push, "apns-topic"), "POST", devicePath, payload, {}, {400, "MissingTopic"}},
        {"a topic that is no bundle id",
         with(push, "apns-topic", "com example"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "BadTopic"}},
        {"the app's own topic",
         with(push, "apns-topic", std::string(bundleId)),
         "POST",
         devicePath,
         payload,
         {},
         {400, "DeviceTokenNotForTopic"}},
        {"another app's topic",
         with(push, "apns-topic", "com.example.other.push-type.liveactivity"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "TopicDisallowed"}},
        {"push type alert",
         with(push, "apns-push-type", "alert"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "InvalidPushType"}},
        {"no push type",
         without(push, "apns-push-type"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "InvalidPushType"}},
        {"an apns-id that is no UUID",
         with(push, "apns-id", "push-1"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "BadMessageId"}},
        {"priority 7",
         with(push, "apns-priority", "7"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "BadPriority"}},
        {"expiration before 1970",
         with(push, "apns-expiration", "-1"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "BadExpirationDate"}},
        {"expiration in words",
         with(push, "apns-expiration", "soon"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "BadExpirationDate"}},
        {"collapse id of 65 bytes",
         with(push, "apns-collapse-id", std::string(65, 'c')),
         "POST",
         devicePath,
         payload,
         {},
         {400, "BadCollapseId"}},
        {"no body", push, "POST", devicePath, "", {}, {400, "PayloadEmpty"}},
        {"a body of 4097 bytes",
         push,
         "POST",
         devicePath,
         std::string(4097, ' '),
         {},
         {413, "PayloadTooLarge"}},
        // The order of the checks: method, path, repeated headers, token, topic, push type, the rest.
        {"GET on another path", push, "GET", "/", "", {}, {405, "MethodNotAllowed"}},
        {"another path without a token",
         without(push, "authorization"),
         "POST",
         "/",
         payload,
         {},
         {404, "BadPath"}},
        {"no token and no topic",
         without(without(push, "authorization"), "apns-topic"),
         "POST",
         devicePath,
         payload,
         {},
         {403, "MissingProviderToken"}},
        {"no topic and push type alert",
         with(without(push, "apns-topic"), "apns-push-type", "alert"),
         "POST",
         devicePath,
         payload,
         {},
         {400, "MissingTopic"}},
        // What the receiver decides.
        {"an unknown device token",
         push,
         "POST",
         devicePath,
         payload,
         PushAnswer{400, "BadDeviceToken"},
         {400, "BadDeviceToken"}},
        {"an ended activity's token",
         push,
         "POST",
         devicePath,
         payload,
         PushAnswer{410, "Unregistered"},
         {410, "Unregistered"}},
        {"too many pushes to one token",
         push,
         "POST",
         devicePath,
         payload,
         PushAnswer{429, "TooManyRequests"},
         {429, "TooManyRequests"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver.received.clear();
        receiver.answerFor = [&](const PushRequest&) {
            return c.receiverAnswer.value_or(PushAnswer{});
        };
        const auto client = connect();
        const auto id = client->request(c.fields, c.body, c.method, c.path);
        const auto& response = client->wait(id);
        ASSERT_TRUE(response.complete);
        EXPECT_EQ(response.status, c.expected.status);
        EXPECT_TRUE(
            isCanonicalUuid(response.headers.contains("apns-id") ? response.headers.at("apns-id") : ""));
        if (c.expected.status == 200) {
            EXPECT_EQ(response.body, "");
        } else {
            const auto [reason, timestamp] = reasonOf(response.body);
            EXPECT_EQ(reason, c.expected.reason);
            EXPECT_EQ(timestamp, c.expected.status == 410 ? std::optional(nowMs) : std::nullopt);
        }
        const bool checksPassed = c.expected.status == 200 || c.receiverAnswer;
        EXPECT_EQ(receiver.received.size(), checksPassed ? 1u : 0u);
    }
}

TEST_F(AnswersTest, TheReceiverGetsThePushAsSent) {
    start();
    nowMs += 250;
    const auto client = connect();
    Fields fields = pushFields();
    fields.emplace_back("apns-id", "123E4567-E89B-12D3-A456-426614174000");
    fields.emplace_back("apns-priority", "5");
    fields.emplace_back("apns-expiration", "1750003600");
    fields.emplace_back("apns-collapse-id", "timer");
    const auto& response =
        client->wait(client->request(fields, payload, "POST", "/3/device/0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers.at("apns-id"), "123E4567-E89B-12D3-A456-426614174000");
    ASSERT_EQ(receiver.received.size(), 1u);
    const PushRequest& push = receiver.received[0];
    EXPECT_EQ(push.deviceToken, deviceToken);
    EXPECT_EQ(push.apnsId, "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(push.topic, liveTopic);
    EXPECT_EQ(push.pushType, "liveactivity");
    EXPECT_EQ(push.priority, 5);
    EXPECT_EQ(push.expiration, 1750003600);
    EXPECT_EQ(push.collapseId, "timer");
    EXPECT_EQ(push.body, payload);
    EXPECT_EQ(push.receivedAtMs, nowMs);
    EXPECT_TRUE(std::ranges::none_of(push.headers, [](const auto& f) { return f.first == "authorization"; }));
    EXPECT_TRUE(std::ranges::any_of(push.headers, [](const auto& f) {
        return f == std::pair<std::string, std::string>("apns-collapse-id", "timer");
    }));

    // Without an apns-id the service makes one, hands it on and answers it.
    const auto& second = client->wait(client->request(pushFields(), payload));
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_TRUE(isCanonicalUuid(receiver.received[1].apnsId));
    EXPECT_EQ(second.headers.at("apns-id"), receiver.received[1].apnsId);
    EXPECT_EQ(receiver.received[1].priority, 10);
    EXPECT_EQ(receiver.received[1].expiration, std::nullopt);
}

// A receiver that answers later, answers twice, forgets its answer or throws.
TEST_F(AnswersTest, ReceiverAnswersLateOnceOrNever) {
    start();
    auto client = connect();
    receiver.holding = true;
    const auto first = client->request(pushFields(), payload);
    const auto second = client->request(pushFields(), payload);
    ASSERT_TRUE(run([&] { return receiver.held.size() == 2; }));
    EXPECT_FALSE(client->response(first).closed);

    receiver.held[1](PushAnswer{410, "Unregistered", 1'700'000'000'000});
    receiver.held[1](PushAnswer{}); // a second answer goes nowhere
    EXPECT_EQ(client->wait(second).status, 410);
    EXPECT_EQ(reasonOf(client->response(second).body).second, 1'700'000'000'000);
    receiver.held.erase(receiver.held.begin()); // dropped unanswered
    EXPECT_EQ(client->wait(first).status, 500);
    EXPECT_EQ(reasonOf(client->response(first).body).first, "InternalServerError");

    receiver.holding = false;
    receiver.answerFor = [](const PushRequest&) -> PushAnswer {
        throw std::runtime_error("the phone failed");
    };
    const auto& thrown = client->wait(client->request(pushFields(), payload));
    EXPECT_EQ(thrown.status, 500);

    // An answer after the client has gone is harmless.
    receiver.holding = true;
    client->request(pushFields(), payload);
    ASSERT_TRUE(run([&] { return receiver.held.size() == 1; }));
    client.reset();
    ASSERT_TRUE(run([&] { return service->connectionCount() == 0; }));
    receiver.held[0](PushAnswer{});
    receiver.held.clear();
}

} // namespace
} // namespace tessary::host::push_service::testing
