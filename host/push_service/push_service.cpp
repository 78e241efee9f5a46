#include "host/push_service/push_service.h"

#include "host/push_service/client_connection.h"
#include "host/push_service/push_session.h"
#include "host/push_service/tls_context.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <event2/event.h>
#include <event2/listener.h>
#include <event2/util.h>
#include <netinet/in.h>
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
        auto connection = std::make_unique<ClientConnection>(
            base, fd, tls ? tls->get() : nullptr, rules, receiver,
            ConnectionLimits{limits.outputBufferBytes, limits.idleTimeout, limits.closeTimeout},
            [this](ClientConnection& closed) { this->closed(closed); });
        ClientConnection& c = *connection;
        connections.emplace(&c, std::move(connection));
        c.start();
    }

    // A connection has closed: it is freed from the loop, never from inside its own callbacks.
    void closed(ClientConnection& c) {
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

    static void stopTimedOut(evutil_socket_t, short, void* context) {
        auto& self = *static_cast<Impl*>(context);
        self.closeAll();
    }

    // Each open connection; closing one changes `connections`.
    [[nodiscard]] std::vector<ClientConnection*> openConnections() const {
        std::vector<ClientConnection*> open;
        for (const auto& [c, owned] : connections)
            open.push_back(c);
        return open;
    }

    void closeAll() {
        for (ClientConnection* c : openConnections())
            c->close();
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
            for (ClientConnection* c : openConnections())
                c->shutdown();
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
    std::unordered_map<ClientConnection*, std::unique_ptr<ClientConnection>> connections;
    std::vector<std::unique_ptr<ClientConnection>> graveyard;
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
