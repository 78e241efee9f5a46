#pragma once

#include "host/push_service/push_receiver.h"
#include "host/push_service/push_service_options.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct event_base;

namespace tessary::host::push_service {

// The platform's push service as a developer's push server reaches it: HTTP/2 (over TLS with ALPN h2,
// or cleartext with prior knowledge), `POST /3/device/<token>` per push, answered as the platform's
// provider interface answers. It runs on the caller's libevent loop and never blocks it: a client that
// does not read its answers only stalls itself. Everything it cannot decide alone (whether a device token
// exists, is still registered, ...) it asks the receiver. All calls on the loop's thread.
class PushService {
public:
    // Throws std::invalid_argument for missing options, std::runtime_error for TLS files it cannot use.
    PushService(event_base* base, PushServiceOptions options, PushReceiver& receiver);
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;
    // Closes every connection at once; answers the receiver gives later go nowhere.
    ~PushService();

    // Starts accepting on `host` (an address or a name, such as 127.0.0.1, ::1 or localhost) and `port`
    // (0: a free port). Once only. Throws std::runtime_error naming the address when it cannot.
    void listen(const std::string& host, std::uint16_t port);
    // The bound port, once listening.
    [[nodiscard]] std::uint16_t port() const;
    // The bound address, "127.0.0.1:8443" or "[::1]:8443", once listening.
    [[nodiscard]] std::string address() const;
    [[nodiscard]] std::size_t connectionCount() const;

    // A graceful stop: stops accepting, tells every client that no new streams are wanted, answers the
    // requests in flight (the receiver's answers still go out; streams opened meanwhile get 503
    // Shutdown), sends the last GOAWAY, and once every connection is closed (or `stopTimeout` has
    // passed) calls `done` from the loop.
    void stop(std::function<void()> done);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tessary::host::push_service
