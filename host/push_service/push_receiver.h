#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What the push service hands the phone, and what the phone answers. The service checks everything it
// can on its own (method, path, headers, provider token, sizes); whether a device token exists, belongs
// to the topic or is still registered, and what the phone does with the payload, are the phone's.
namespace tessary::host::push_service {

// A push that passed every check the service makes on its own.
struct PushRequest {
    std::string deviceToken;                // from the path, lower-case hex
    std::string apnsId;                     // the request's apns-id, or one the service made (canonical UUID)
    std::string topic;                      // apns-topic
    std::string pushType;                   // apns-push-type
    int priority = 10;                      // apns-priority: 10, 5 or 1 (10 when absent)
    std::optional<std::int64_t> expiration; // apns-expiration, seconds since 1970 (0: deliver once)
    std::optional<std::string> collapseId;  // apns-collapse-id
    std::vector<std::pair<std::string, std::string>> headers; // as received, names lower case, without
                                                              // authorization
    std::string body;                                         // the payload, 1 to 4,096 bytes
    std::int64_t receivedAtMs = 0; // milliseconds since 1970, on the service's clock
};

// The answer to one push: 200 with an empty body, or a status with {"reason": ...}.
struct PushAnswer {
    int status = 200;
    std::string reason;                      // empty for 200
    std::optional<std::int64_t> timestampMs; // 410 only: since when the token is no longer valid,
                                             // milliseconds since 1970
};

class PushSession;

// The answer to one push, to be given once. It either calls any callable it was made from (a test's, a
// receiver's own), or is the push service's own: that one answers its stream at most once, harmlessly
// after the client went away, and answers 500 InternalServerError when it is let go of unanswered.
// Move-only; one moved from answers nothing. The service's own carries no allocation of its own (a
// std::function over a shared state made two allocations per push).
class AnswerPush {
public:
    AnswerPush() = default;
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, AnswerPush> && std::invocable<F&, PushAnswer>)
        AnswerPush(F&& call)
        : call_(std::forward<F>(call)) {}
    AnswerPush(AnswerPush&& other) noexcept;
    AnswerPush& operator=(AnswerPush&& other) noexcept;
    AnswerPush(const AnswerPush&) = delete;
    AnswerPush& operator=(const AnswerPush&) = delete;
    ~AnswerPush();

    void operator()(PushAnswer answer);

private:
    friend class PushSession;
    AnswerPush(std::weak_ptr<PushSession> session, std::int32_t streamId)
        : session_(std::move(session)), streamId_(streamId) {}
    void abandon() noexcept;

    std::function<void(PushAnswer)> call_;
    std::weak_ptr<PushSession> session_; // the service's own: its session and stream, until answered
    std::int32_t streamId_ = 0;
};

class PushReceiver {
public:
    virtual ~PushReceiver() = default;
    // Called on the event loop's thread. `answer` is called exactly once, on that thread, possibly later
    // (a 200 only once the push is durable); calling it after the client went away is harmless.
    virtual void receive(PushRequest request, AnswerPush answer) = 0;
};

} // namespace tessary::host::push_service
