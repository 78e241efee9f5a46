#pragma once

#include "host/push_service/push_receiver.h"
#include "host/push_service/push_service.h"
#include "host/push_service/signing_key.h"
#include "tests/host/push_service/h2_client.h"
#include "tests/host/push_service/test_tokens.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct event_base;

namespace tessary::host::push_service::testing {

inline constexpr std::string_view bundleId = "com.example.notes";
inline constexpr std::string_view liveTopic = "com.example.notes.push-type.liveactivity";
inline constexpr std::string_view deviceToken = "0123456789abcdef0123456789abcdef";
inline const std::string devicePath = "/3/device/" + std::string(deviceToken);
inline const std::string payload = R"({"aps":{"event":"update","timestamp":1750000000,"content-state":{}}})";

// A receiver that answers each push with `answerFor` at once, or holds the answers while `holding`.
class StubReceiver : public PushReceiver {
public:
    void receive(PushRequest request, AnswerPush answer) override {
        received.push_back(std::move(request));
        if (holding)
            held.push_back(std::move(answer));
        else
            answer(answerFor(received.back()));
    }

    std::vector<PushRequest> received;
    std::vector<AnswerPush> held;
    bool holding = false;
    std::function<PushAnswer(const PushRequest&)> answerFor = [](const PushRequest&) {
        return PushAnswer{};
    };
};

// A push service on its own loop and a free loopback port, with a stub receiver and a clock the test
// moves.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    // Starts the service (cleartext unless `change` sets TLS), after `change` has adjusted the options.
    void start(const std::function<void(PushServiceOptions&)>& change = {});
    // The headers of a push that passes every check, with one token made at start() (a server keeps its
    // token: each signature differs, and a new one is a renewal).
    [[nodiscard]] Fields pushFields() const;
    [[nodiscard]] std::unique_ptr<H2Client> connect(std::optional<ClientTls> tls = std::nullopt) const {
        return std::make_unique<H2Client>(loop, service->port(), std::move(tls));
    }
    bool run(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return runUntil(loop, done, timeout);
    }

    event_base* loop;
    const SigningKey key = SigningKey::make();
    StubReceiver receiver;
    std::int64_t nowMs = 1'750'000'000'000; // the service's clock, ms since 1970
    std::unique_ptr<PushService> service;
    std::string token; // made at start()
};

// Sets the field `name` to `value`, replacing every field of that name.
[[nodiscard]] Fields with(Fields fields, const std::string& name, const std::string& value);
[[nodiscard]] Fields without(Fields fields, const std::string& name);

} // namespace tessary::host::push_service::testing
