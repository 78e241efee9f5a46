#include "host/push_service/push_service.h"

#include "host/push_service/push_session.h"
#include "host/push_service/tls_context.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <event2/listener.h>
#include <event2/util.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unordered_map>
#include <vector>

namespace tessary::host::push_service {

namespace {

// How long accepting pauses when the process is out of file descriptors (ours).
constexpr timeval acceptPause{0, 100'000};

timeval toTimeval(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    return {static_cast<time_t>(count / 1000), static_cast<suseconds_t>((count % 1000) * 1000)};
}

std::int64_t systemClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<const SessionRules> sessionRules(PushServiceOptions& options) {
    if (options.bundleId.empty() || options.keyId.empty() || options.teamId.empty() || !options.verifyingKey)
        throw std::invalid_argument(
            "the push service needs a bundle id, a key id, a team id and a verifying key");
    if (options.maxConcurrentStreams == 0 || options.maxConnections == 0 || options.outputBufferBytes == 0)
        throw std::invalid_argument("the push service's limits must be above zero");
    return std::make_shared<const SessionRules>(SessionRules{
        .bundleId = options.bundleId,
        .tokens = {.key = *options.verifyingKey, .keyId = options.keyId, .teamId = options.teamId},
        .maxConcurrentStreams = options.maxConcurrentStreams,
        .maxHeaderListBytes = options.maxHeaderListBytes,
        .clockMs = options.clockMs ? options.clockMs : systemClockMs,
    });
}

} // namespace

struct PushService::Impl {
    // One client connection: its socket (or TLS) bufferevent and, once it speaks HTTP/2, its session.
    struct Connection {
        Impl& service;
        bufferevent* events = nullptr;
        std::shared_ptr<PushSession> session; // none until the TLS handshake is done
        event* idleTimer = nullptr;
        event* closeTimer = nullptr;
        timeval lastActivity{};
        bool closing = false;
        bool closed = false;

        explicit Connection(Impl& owner) : service(owner) {}
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection() {
            if (session)
                session->onWake({});
            if (events)
                bufferevent_free(events);
            if (idleTimer)
                event_free(idleTimer);
            if (closeTimer)
                event_free(closeTimer);
        }
    };

    Impl(event_base* loop, PushServiceOptions options, PushReceiver& pushReceiver)
        : base(loop), receiver(pushReceiver), rules(sessionRules(options)), limits(std::move(options)) {
        if (limits.tls)
            tls = TlsContext::fromFiles(limits.tls->certificate, limits.tls->privateKey);
        reaper = event_new(base, -1, 0, reap, this);
        acceptTimer = evtimer_new(base, resumeAccepting, this);
        if (!reaper || !acceptTimer)
            throw std::runtime_error("cannot make the push service's events");
    }

    ~Impl() {
        if (listener)
            evconnlistener_free(listener);
        connections.clear();
        graveyard.clear();
        for (event* e : {reaper, acceptTimer, stopTimer})
            if (e)
                event_free(e);
    }

    // Accepting.

    static void accepted(evconnlistener*, evutil_socket_t fd, sockaddr*, int, void* context) {
        auto& self = *static_cast<Impl*>(context);
        if (self.stopping || self.connections.size() >= self.limits.maxConnections) {
            evutil_closesocket(fd);
            return;
        }
        try {
            self.open(fd);
        } catch (const std::exception&) {
            // Out of memory or events: this client is dropped, the others go on.
        }
    }

    static void acceptFailed(evconnlistener* listener, void* context) {
        auto& self = *static_cast<Impl*>(context);
        const int error = EVUTIL_SOCKET_ERROR();
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
            // The listening socket stays readable: without a pause the loop would spin on it.
            evconnlistener_disable(listener);
            evtimer_add(self.acceptTimer, &acceptPause);
        }
    }

    static void resumeAccepting(evutil_socket_t, short, void* context) {
        auto& self = *static_cast<Impl*>(context);
        if (self.listener && !self.stopping)
            evconnlistener_enable(self.listener);
    }

    void open(evutil_socket_t fd) {
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>(*this);
        Connection& c = *connection;
        constexpr int options = BEV_OPT_CLOSE_ON_FREE | BEV_OPT_DEFER_CALLBACKS;
        if (tls) {
            SSL* ssl = SSL_new(tls->get());
            if (!ssl) {
                evutil_closesocket(fd);
                return;
            }
            c.events = bufferevent_openssl_socket_new(base, fd, ssl, BUFFEREVENT_SSL_ACCEPTING, options);
            if (!c.events)
                SSL_free(ssl);
            else
                bufferevent_openssl_set_allow_dirty_shutdown(c.events, 1);
        } else {
            c.events = bufferevent_socket_new(base, fd, options);
        }
        if (!c.events) {
            evutil_closesocket(fd);
            return;
        }
        c.idleTimer = evtimer_new(base, idle, &c);
        c.closeTimer = evtimer_new(base, closeTimedOut, &c);
        if (!c.idleTimer || !c.closeTimer)
            return; // freed with `connection`
        bufferevent_setcb(c.events, readable, writable, happened, &c);
        bufferevent_setwatermark(c.events, EV_WRITE, limits.outputBufferBytes / 2, 0);
        bufferevent_enable(c.events, EV_READ | EV_WRITE);
        connections.emplace(&c, std::move(connection));
        touch(c);
        const timeval timeout = toTimeval(limits.idleTimeout);
        evtimer_add(c.idleTimer, &timeout);
        if (!tls)
            start(c);
    }

    void start(Connection& c) {
        c.session = PushSession::make(rules, receiver);
        c.session->onWake([&c] { c.service.flush(c); });
        flush(c);
    }

    // Moving frames out, and closing.

    void touch(Connection& c) { event_base_gettimeofday_cached(base, &c.lastActivity); }

    void flush(Connection& c) {
        if (c.closed || !c.session)
            return;
        evbuffer* output = bufferevent_get_output(c.events);
        if (!c.session->send(output, limits.outputBufferBytes))
            return close(c);
        if (c.session->finished())
            return beginClose(c);
        // A client that does not read its answers is not read either, until it does: what the service
        // holds for it stays bounded.
        if (evbuffer_get_length(output) >= limits.outputBufferBytes)
            bufferevent_disable(c.events, EV_READ);
        else if (!c.closing)
            bufferevent_enable(c.events, EV_READ);
    }

    void beginClose(Connection& c) {
        if (c.closing || c.closed)
            return;
        c.closing = true;
        bufferevent_disable(c.events, EV_READ);
        if (evbuffer_get_length(bufferevent_get_output(c.events)) == 0)
            return close(c);
        bufferevent_setwatermark(c.events, EV_WRITE, 0, 0);
        const timeval timeout = toTimeval(limits.closeTimeout);
        evtimer_add(c.closeTimer, &timeout);
    }

    // Closes now; the connection is freed from the loop, never from inside its own callbacks.
    void close(Connection& c) {
        if (c.closed)
            return;
        c.closed = true;
        if (c.session)
            c.session->onWake({});
        bufferevent_free(c.events);
        c.events = nullptr;
        evtimer_del(c.idleTimer);
        evtimer_del(c.closeTimer);
        const auto found = connections.find(&c);
        graveyard.push_back(std::move(found->second));
        connections.erase(found);
        event_active(reaper, 0, 0);
    }

    static void reap(evutil_socket_t, short, void* context) {
        auto& self = *static_cast<Impl*>(context);
        self.graveyard.clear();
        if (self.stopping && self.connections.empty() && self.whenStopped) {
            if (self.stopTimer)
                evtimer_del(self.stopTimer);
            const auto done = std::move(self.whenStopped);
            self.whenStopped = nullptr;
            done();
        }
    }

    // The connection's events.

    static void readable(bufferevent* events, void* context) {
        auto& c = *static_cast<Connection*>(context);
        Impl& self = c.service;
        self.touch(c);
        evbuffer* input = bufferevent_get_input(events);
        if (!c.session || c.closing) {
            evbuffer_drain(input, evbuffer_get_length(input));
            return;
        }
        // The buffer's pieces as they are, without copying them into one.
        bool ok = true;
        evbuffer_iovec pieces[16];
        while (ok && evbuffer_get_length(input) > 0) {
            const int count = evbuffer_peek(input, -1, nullptr, pieces, 16);
            std::size_t used = 0;
            for (int i = 0; ok && i < std::min(count, 16); ++i) {
                ok = c.session->receive(
                    {static_cast<const std::uint8_t*>(pieces[i].iov_base), pieces[i].iov_len});
                used += pieces[i].iov_len;
            }
            evbuffer_drain(input, used);
        }
        if (!ok)
            evbuffer_drain(input, evbuffer_get_length(input));
        self.flush(c);
        if (!ok)
            self.beginClose(c);
    }

    static void writable(bufferevent* events, void* context) {
        auto& c = *static_cast<Connection*>(context);
        Impl& self = c.service;
        self.touch(c);
        if (c.closing) {
            if (evbuffer_get_length(bufferevent_get_output(events)) == 0)
                self.close(c);
            return;
        }
        self.flush(c);
    }

    static void happened(bufferevent* events, short what, void* context) {
        auto& c = *static_cast<Connection*>(context);
        Impl& self = c.service;
        if (what & BEV_EVENT_CONNECTED) {
            const unsigned char* protocol = nullptr;
            unsigned int length = 0;
            SSL_get0_alpn_selected(bufferevent_openssl_get_ssl(events), &protocol, &length);
            if (std::string_view(reinterpret_cast<const char*>(protocol), protocol ? length : 0) != "h2")
                return self.close(c); // no ALPN at all: not a client of this service
            self.touch(c);
            try {
                self.start(c);
            } catch (const std::exception&) {
                self.close(c);
            }
            return;
        }
        if (what & (BEV_EVENT_EOF | BEV_EVENT_ERROR))
            self.close(c);
    }

    static void idle(evutil_socket_t, short, void* context) {
        auto& c = *static_cast<Connection*>(context);
        Impl& self = c.service;
        if (c.closing)
            return;
        timeval now{};
        event_base_gettimeofday_cached(self.base, &now);
        timeval elapsed{};
        evutil_timersub(&now, &c.lastActivity, &elapsed);
        const timeval timeout = toTimeval(self.limits.idleTimeout);
        if (evutil_timercmp(&elapsed, &timeout, <) || (c.session && c.session->awaitingReceiver())) {
            timeval rest{};
            evutil_timersub(&timeout, &elapsed, &rest);
            evtimer_add(c.idleTimer, evutil_timercmp(&elapsed, &timeout, <) ? &rest : &timeout);
            return;
        }
        if (!c.session)
            return self.close(c);
        c.session->goAway("IdleTimeout");
        self.flush(c);
        self.beginClose(c);
    }

    static void closeTimedOut(evutil_socket_t, short, void* context) {
        auto& c = *static_cast<Connection*>(context);
        c.service.close(c);
    }

    static void stopTimedOut(evutil_socket_t, short, void* context) {
        auto& self = *static_cast<Impl*>(context);
        self.closeAll();
    }

    void closeAll() {
        std::vector<Connection*> open;
        for (const auto& [c, owned] : connections)
            open.push_back(c);
        for (Connection* c : open)
            close(*c);
        event_active(reaper, 0, 0);
    }

    void stop(std::function<void()> done) {
        whenStopped = std::move(done);
        if (!stopping) {
            stopping = true;
            if (listener) {
                evconnlistener_free(listener);
                listener = nullptr;
            }
            stopTimer = evtimer_new(base, stopTimedOut, this);
            const timeval timeout = toTimeval(limits.stopTimeout);
            if (stopTimer)
                evtimer_add(stopTimer, &timeout);
            std::vector<Connection*> open;
            for (const auto& [c, owned] : connections)
                open.push_back(c);
            for (Connection* c : open) {
                if (c->closed)
                    continue;
                if (!c->session) {
                    close(*c);
                    continue;
                }
                c->session->beginShutdown();
                flush(*c);
            }
        }
        event_active(reaper, 0, 0);
    }

    event_base* base;
    PushReceiver& receiver;
    std::shared_ptr<const SessionRules> rules;
    PushServiceOptions limits;
    std::optional<TlsContext> tls;
    evconnlistener* listener = nullptr;
    sockaddr_storage bound{};
    std::unordered_map<Connection*, std::unique_ptr<Connection>> connections;
    std::vector<std::unique_ptr<Connection>> graveyard;
    event* reaper = nullptr;
    event* acceptTimer = nullptr;
    event* stopTimer = nullptr;
    bool stopping = false;
    std::function<void()> whenStopped;
};

PushService::PushService(event_base* base, PushServiceOptions options, PushReceiver& receiver)
    : impl_(std::make_unique<Impl>(base, std::move(options), receiver)) {
}

PushService::~PushService() = default;

void PushService::listen(const std::string& host, std::uint16_t port) {
    const std::string where =
        (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
    if (impl_->listener || impl_->stopping)
        throw std::runtime_error("cannot listen on " + where + ": the push service listens once");
    evutil_addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = EVUTIL_AI_PASSIVE;
    evutil_addrinfo* found = nullptr;
    if (const int error = evutil_getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
        error != 0)
        throw std::runtime_error("cannot listen on " + where + ": " + evutil_gai_strerror(error));
    const std::unique_ptr<evutil_addrinfo, decltype(&evutil_freeaddrinfo)> addresses(found,
                                                                                     evutil_freeaddrinfo);
    impl_->listener =
        evconnlistener_new_bind(impl_->base, Impl::accepted, impl_.get(),
                                LEV_OPT_CLOSE_ON_FREE | LEV_OPT_REUSEABLE | LEV_OPT_CLOSE_ON_EXEC, -1,
                                found->ai_addr, static_cast<int>(found->ai_addrlen));
    if (!impl_->listener)
        throw std::runtime_error("cannot listen on " + where + ": " + std::strerror(errno));
    evconnlistener_set_error_cb(impl_->listener, Impl::acceptFailed);
    socklen_t length = sizeof impl_->bound;
    getsockname(evconnlistener_get_fd(impl_->listener), reinterpret_cast<sockaddr*>(&impl_->bound), &length);
}

std::uint16_t PushService::port() const {
    if (impl_->bound.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(impl_->bound).sin6_port);
    if (impl_->bound.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(impl_->bound).sin_port);
    return 0;
}

std::string PushService::address() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (impl_->bound.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(impl_->bound).sin6_addr, text,
                  sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(port());
    }
    if (impl_->bound.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(impl_->bound).sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(port());
    }
    return {};
}

std::size_t PushService::connectionCount() const {
    return impl_->connections.size();
}

void PushService::stop(std::function<void()> done) {
    impl_->stop(std::move(done));
}

} // namespace tessary::host::push_service
