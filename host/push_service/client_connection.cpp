#include "host/push_service/client_connection.h"

#include <algorithm>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <event2/util.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>

namespace tessary::host::push_service {

namespace {

timeval toTimeval(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    return {static_cast<time_t>(count / 1000), static_cast<suseconds_t>((count % 1000) * 1000)};
}

bufferevent* socketEvents(event_base* base, int fd, SSL_CTX* tls) {
    constexpr int options = BEV_OPT_CLOSE_ON_FREE | BEV_OPT_DEFER_CALLBACKS;
    if (!tls)
        return bufferevent_socket_new(base, fd, options);
    SSL* ssl = SSL_new(tls);
    if (!ssl)
        return nullptr;
    bufferevent* events = bufferevent_openssl_socket_new(base, fd, ssl, BUFFEREVENT_SSL_ACCEPTING, options);
    if (!events) {
        SSL_free(ssl);
        return nullptr;
    }
    bufferevent_openssl_set_allow_dirty_shutdown(events, 1);
    return events;
}

} // namespace

ClientConnection::ClientConnection(event_base* base, int fd, SSL_CTX* tls,
                                   std::shared_ptr<const SessionRules> rules, PushReceiver& receiver,
                                   ConnectionLimits limits, std::function<void(ClientConnection&)> closed)
    : base_(base), tls_(tls != nullptr), rules_(std::move(rules)), receiver_(receiver), limits_(limits),
      whenClosed_(std::move(closed)) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    events_ = socketEvents(base, fd, tls);
    if (!events_) {
        evutil_closesocket(fd);
        throw std::runtime_error("cannot take the connection");
    }
    idleTimer_ = evtimer_new(base, idle, this);
    closeTimer_ = evtimer_new(base, closeTimedOut, this);
    if (!idleTimer_ || !closeTimer_) {
        release();
        throw std::runtime_error("cannot take the connection");
    }
}

ClientConnection::~ClientConnection() {
    if (session_)
        session_->onWake({});
    release();
}

void ClientConnection::release() {
    if (events_)
        bufferevent_free(events_);
    events_ = nullptr;
    if (idleTimer_)
        event_free(idleTimer_);
    idleTimer_ = nullptr;
    if (closeTimer_)
        event_free(closeTimer_);
    closeTimer_ = nullptr;
}

void ClientConnection::start() {
    bufferevent_setcb(events_, readable, writable, happened, this);
    bufferevent_setwatermark(events_, EV_WRITE, limits_.outputBufferBytes / 2, 0);
    bufferevent_enable(events_, EV_READ | EV_WRITE);
    touch();
    const timeval timeout = toTimeval(limits_.idleTimeout);
    evtimer_add(idleTimer_, &timeout);
    if (!tls_)
        startSession();
}

void ClientConnection::startSession() {
    session_ = PushSession::make(rules_, receiver_);
    session_->onWake([this] { flush(); });
    flush();
}

void ClientConnection::touch() {
    event_base_gettimeofday_cached(base_, &lastActivity_);
}

void ClientConnection::flush() {
    if (closed_ || !session_)
        return;
    evbuffer* output = bufferevent_get_output(events_);
    if (!session_->send(output, limits_.outputBufferBytes))
        return close();
    if (session_->finished())
        return beginClose();
    // A client that does not read its answers is not read either, until it does: what the service
    // holds for it stays bounded.
    if (evbuffer_get_length(output) >= limits_.outputBufferBytes)
        bufferevent_disable(events_, EV_READ);
    else if (!closing_)
        bufferevent_enable(events_, EV_READ);
}

void ClientConnection::beginClose() {
    if (closing_ || closed_)
        return;
    closing_ = true;
    bufferevent_disable(events_, EV_READ);
    if (evbuffer_get_length(bufferevent_get_output(events_)) == 0)
        return close();
    bufferevent_setwatermark(events_, EV_WRITE, 0, 0);
    const timeval timeout = toTimeval(limits_.closeTimeout);
    evtimer_add(closeTimer_, &timeout);
}

void ClientConnection::close() {
    if (closed_)
        return;
    closed_ = true;
    if (session_)
        session_->onWake({});
    bufferevent_free(events_);
    events_ = nullptr;
    evtimer_del(idleTimer_);
    evtimer_del(closeTimer_);
    whenClosed_(*this);
}

void ClientConnection::shutdown() {
    if (closed_)
        return;
    if (!session_)
        return close();
    session_->beginShutdown();
    flush();
}

void ClientConnection::readable(bufferevent* events, void* context) {
    auto& self = *static_cast<ClientConnection*>(context);
    self.touch();
    evbuffer* input = bufferevent_get_input(events);
    if (!self.session_ || self.closing_) {
        evbuffer_drain(input, evbuffer_get_length(input));
        return;
    }
    // The buffer's pieces as they are, without copying them into one.
    bool ok = true;
    evbuffer_iovec pieces[16];
    while (ok && evbuffer_get_length(input) > 0) {
        const int count = std::min(evbuffer_peek(input, -1, nullptr, pieces, 16), 16);
        std::size_t used = 0;
        for (int i = 0; ok && i < count; ++i) {
            ok = self.session_->receive(
                {static_cast<const std::uint8_t*>(pieces[i].iov_base), pieces[i].iov_len});
            used += pieces[i].iov_len;
        }
        evbuffer_drain(input, used);
    }
    if (!ok)
        evbuffer_drain(input, evbuffer_get_length(input));
    self.flush();
    if (!ok)
        self.beginClose();
}

void ClientConnection::writable(bufferevent* events, void* context) {
    auto& self = *static_cast<ClientConnection*>(context);
    self.touch();
    if (!self.closing_)
        return self.flush();
    if (evbuffer_get_length(bufferevent_get_output(events)) == 0)
        self.close();
}

void ClientConnection::happened(bufferevent* events, short what, void* context) {
    auto& self = *static_cast<ClientConnection*>(context);
    if (what & BEV_EVENT_CONNECTED) { // the TLS handshake is done
        const unsigned char* protocol = nullptr;
        unsigned int length = 0;
        SSL_get0_alpn_selected(bufferevent_openssl_get_ssl(events), &protocol, &length);
        if (std::string_view(reinterpret_cast<const char*>(protocol), protocol ? length : 0) != "h2")
            return self.close(); // no ALPN at all: not a client of this service
        self.touch();
        try {
            self.startSession();
        } catch (const std::exception&) {
            self.close();
        }
        return;
    }
    if (what & (BEV_EVENT_EOF | BEV_EVENT_ERROR))
        self.close();
}

void ClientConnection::idle(int, short, void* context) {
    auto& self = *static_cast<ClientConnection*>(context);
    if (self.closing_)
        return;
    timeval now{};
    event_base_gettimeofday_cached(self.base_, &now);
    timeval elapsed{};
    evutil_timersub(&now, &self.lastActivity_, &elapsed);
    const timeval timeout = toTimeval(self.limits_.idleTimeout);
    const bool quietLongEnough = !evutil_timercmp(&elapsed, &timeout, <);
    if (!quietLongEnough || (self.session_ && self.session_->awaitingReceiver())) {
        timeval rest{};
        evutil_timersub(&timeout, &elapsed, &rest);
        evtimer_add(self.idleTimer_, quietLongEnough ? &timeout : &rest);
        return;
    }
    if (!self.session_)
        return self.close();
    self.session_->goAway("IdleTimeout");
    self.flush();
    self.beginClose();
}

void ClientConnection::closeTimedOut(int, short, void* context) {
    static_cast<ClientConnection*>(context)->close();
}

} // namespace tessary::host::push_service
