#pragma once

#include "host/push_service/push_receiver.h"
#include "host/push_service/push_session.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <sys/time.h>

struct event;
struct event_base;
struct bufferevent;
typedef struct ssl_ctx_st SSL_CTX;

namespace tessary::host::push_service {

// What bounds one connection (see PushServiceOptions).
struct ConnectionLimits {
    std::size_t outputBufferBytes;          // controls when the client's requests stop being read
    std::chrono::milliseconds idleTimeout;  // controls when a quiet connection gets GOAWAY IdleTimeout
    std::chrono::milliseconds closeTimeout; // controls how long the last frames may take to go out
};

// One client's connection on the loop: its socket (or TLS) bufferevent, its HTTP/2 session once the
// client speaks HTTP/2 (at once in cleartext; after a handshake that chose `h2` with TLS), and its
// timers. Frames go out as the socket takes them; while what waits for the client is over
// `outputBufferBytes`, its requests are not read. It tells its owner once it has closed, from inside its
// own callbacks: the owner frees it later, from the loop.
class ClientConnection {
public:
    // Takes `fd` (closed on failure). `tls`: null for cleartext. Throws std::runtime_error when the
    // loop cannot take the connection.
    ClientConnection(event_base* base, int fd, SSL_CTX* tls, std::shared_ptr<const SessionRules> rules,
                     PushReceiver& receiver, ConnectionLimits limits,
                     std::function<void(ClientConnection&)> closed);
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;
    ~ClientConnection();

    // Starts reading; a cleartext connection sends its SETTINGS. May close at once.
    void start();
    // The graceful stop (PushSession::beginShutdown); a connection still in its TLS handshake closes.
    void shutdown();
    // Closes now, dropping what is not sent yet.
    void close();
    [[nodiscard]] bool closed() const { return closed_; }

private:
    void release();
    void startSession();
    void touch();
    void flush();
    void beginClose();

    static void readable(bufferevent* events, void* context);
    static void writable(bufferevent* events, void* context);
    static void happened(bufferevent* events, short what, void* context);
    static void idle(int, short, void* context);
    static void closeTimedOut(int, short, void* context);

    event_base* base_;
    bool tls_;
    std::shared_ptr<const SessionRules> rules_;
    PushReceiver& receiver_;
    ConnectionLimits limits_;
    std::function<void(ClientConnection&)> whenClosed_;
    bufferevent* events_ = nullptr;
    event* idleTimer_ = nullptr;
    event* closeTimer_ = nullptr;
    std::shared_ptr<PushSession> session_;
    timeval lastActivity_{};
    bool closing_ = false;
    bool closed_ = false;
};

} // namespace tessary::host::push_service
