#include "host/phone/app_interface.h"

#include "host/phone/phone.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>

namespace tessary::host::phone {
namespace {

constexpr std::string_view activitiesPath = "/app/activities";

const char* phrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    default:
        return status < 500 ? "Client Error" : "Internal Server Error";
    }
}

void send(evhttp_request* request, int status, std::string_view json, const char* allow = nullptr) {
    evkeyvalq* headers = evhttp_request_get_output_headers(request);
    evhttp_add_header(headers, "Content-Type", "application/json");
    evhttp_add_header(headers, "Cache-Control", "no-store");
    if (allow)
        evhttp_add_header(headers, "Allow", allow);
    evbuffer* body = evbuffer_new();
    evbuffer_add(body, json.data(), json.size());
    evbuffer_add(body, "\n", 1);
    evhttp_send_reply(request, status, phrase(status), body);
    evbuffer_free(body);
}

void sendReason(evhttp_request* request, int status, std::string_view reason, const char* allow = nullptr) {
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject().member("reason", reason).endObject();
    }
    send(request, status, json, allow);
}

void notAllowed(evhttp_request* request, const char* allow) {
    sendReason(request, 405, std::string("the path takes ") + allow, allow);
}

// The request's body, or none after refusing one over the limit.
std::optional<std::string> body(evhttp_request* request) {
    evbuffer* input = evhttp_request_get_input_buffer(request);
    const std::size_t size = evbuffer_get_length(input);
    if (size > AppInterface::maxBodySize) {
        sendReason(request, 413,
                   "the body is " + std::to_string(size) + " bytes, over the app interface's limit of "
                       + std::to_string(AppInterface::maxBodySize));
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    evbuffer_copyout(input, bytes.data(), size);
    return bytes;
}

} // namespace

struct AppInterface::PendingReply {
    evhttp_request* request;
    evhttp_connection* connection;
    bool open = true; // false once answered, or once the server freed the request with its connection
};

AppInterface::AppInterface(Phone& phone, event_base* loop, const std::string& host, std::uint16_t port)
    : phone_(phone), http_(evhttp_new(loop)) {
    if (!http_)
        throw std::runtime_error("the app interface cannot make its HTTP server");
    evhttp_set_allowed_methods(http_, EVHTTP_REQ_GET | EVHTTP_REQ_POST | EVHTTP_REQ_HEAD | EVHTTP_REQ_PUT
                                          | EVHTTP_REQ_DELETE | EVHTTP_REQ_OPTIONS | EVHTTP_REQ_PATCH);
    // The server's own guard; bodies between the two limits get the interface's JSON refusal.
    evhttp_set_max_body_size(http_, 16 * maxBodySize);
    evhttp_set_gencb(http_, &AppInterface::onRequest, this);
    evhttp_bound_socket* socket = evhttp_bind_socket_with_handle(http_, host.c_str(), port);
    if (!socket) {
        evhttp_free(http_);
        throw std::runtime_error("the app interface cannot listen on " + host + ":" + std::to_string(port));
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(evhttp_bound_socket_get_fd(socket), reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                                    : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    subscription_ = phone_.changes().subscribe([this](const PhoneChange& change) { broadcast(change); });
}

AppInterface::~AppInterface() {
    closing_ = true;
    phone_.changes().unsubscribe(subscription_);
    // Requests whose client has gone are ours to free; the others go with their connections.
    for (const auto& pending : pending_) {
        if (pending->open && !evhttp_request_get_connection(pending->request))
            evhttp_send_reply(pending->request, 503, "Service Unavailable", nullptr);
        pending->open = false;
    }
    for (const Stream& stream : streams_)
        if (!evhttp_request_get_connection(stream.request))
            evhttp_send_reply_end(stream.request);
    evhttp_free(http_);
}

void AppInterface::onRequest(evhttp_request* request, void* self) {
    static_cast<AppInterface*>(self)->handle(request);
}

void AppInterface::onClose(evhttp_connection* connection, void* self) {
    static_cast<AppInterface*>(self)->closed(connection);
}

void AppInterface::watch(evhttp_connection* connection) {
    evhttp_connection_set_closecb(connection, &AppInterface::onClose, this);
}

void AppInterface::closed(evhttp_connection* connection) {
    if (closing_)
        return;
    // A request still on the connection is freed with it; one the server let go of when its client left
    // waits for an answer, which frees it.
    std::erase_if(pending_, [connection](const std::shared_ptr<PendingReply>& pending) {
        if (pending->connection != connection
            || evhttp_request_get_connection(pending->request) != connection)
            return false;
        pending->open = false;
        return true;
    });
    std::erase_if(streams_, [connection](const Stream& stream) {
        if (stream.connection != connection)
            return false;
        if (!evhttp_request_get_connection(stream.request))
            evhttp_send_reply_end(stream.request);
        return true;
    });
}

void AppInterface::later(evhttp_request* request,
                         const std::function<void(std::function<void(int, std::string)>)>& call) {
    auto pending =
        std::make_shared<PendingReply>(PendingReply{request, evhttp_request_get_connection(request)});
    if (pending->connection)
        watch(pending->connection);
    pending_.push_back(pending);
    call([this, pending](int status, const std::string& json) {
        if (!pending->open)
            return;
        pending->open = false;
        std::erase(pending_, pending);
        send(pending->request, status, json);
    });
}

void AppInterface::handle(evhttp_request* request) {
    const evhttp_uri* uri = evhttp_request_get_evhttp_uri(request);
    const char* rawPath = uri ? evhttp_uri_get_path(uri) : nullptr;
    if (!rawPath) {
        sendReason(request, 400, "the request has no path");
        return;
    }
    const std::string_view path = rawPath;
    const int method = evhttp_request_get_command(request);
    if (path == "/events") {
        if (method != EVHTTP_REQ_GET)
            return notAllowed(request, "GET");
        return openStream(request);
    }
    if (path == "/app/push-to-start-tokens") {
        if (method != EVHTTP_REQ_GET)
            return notAllowed(request, "GET");
        return send(request, 200, phone_.model().pushToStartTokensJson());
    }
    if (path == activitiesPath) {
        if (method == EVHTTP_REQ_GET)
            return send(request, 200, phone_.model().activitiesJson(phone_.now()));
        if (method != EVHTTP_REQ_POST)
            return notAllowed(request, "GET, POST");
        if (const auto bytes = body(request))
            later(request, [&](auto reply) { phone_.appStart(*bytes, std::move(reply)); });
        return;
    }
    if (path.starts_with(activitiesPath) && path.size() > activitiesPath.size() + 1
        && path[activitiesPath.size()] == '/')
        return routeActivity(request, method, path.substr(activitiesPath.size() + 1));
    sendReason(request, 404, "no such path: " + std::string(path));
}

void AppInterface::routeActivity(evhttp_request* request, int method, std::string_view rest) {
    const std::size_t slash = rest.find('/');
    const std::string id(rest.substr(0, slash));
    if (slash == std::string_view::npos) {
        if (method != EVHTTP_REQ_GET)
            return notAllowed(request, "GET");
        const AppReply reply = phone_.model().activityJson(id, phone_.now());
        return send(request, reply.status, reply.body);
    }
    const std::string_view action = rest.substr(slash + 1);
    if (action != "update" && action != "end" && action != "tap")
        return sendReason(request, 404,
                          "no such path: " + std::string(activitiesPath) + "/" + std::string(rest));
    if (method != EVHTTP_REQ_POST)
        return notAllowed(request, "POST");
    const auto bytes = body(request);
    if (!bytes)
        return;
    later(request, [&](auto reply) {
        if (action == "update")
            phone_.appUpdate(id, *bytes, std::move(reply));
        else if (action == "end")
            phone_.appEnd(id, *bytes, std::move(reply));
        else
            phone_.appTap(id, std::move(reply));
    });
}

void AppInterface::openStream(evhttp_request* request) {
    evkeyvalq* headers = evhttp_request_get_output_headers(request);
    evhttp_add_header(headers, "Content-Type", "text/event-stream");
    evhttp_add_header(headers, "Cache-Control", "no-store");
    evhttp_send_reply_start(request, 200, "OK");
    evbuffer* opening = evbuffer_new();
    evbuffer_add_printf(opening, ": the phone's changes, one JSON object per event\n\n");
    evhttp_send_reply_chunk(request, opening);
    evbuffer_free(opening);
    evhttp_connection* connection = evhttp_request_get_connection(request);
    bufferevent* socket = evhttp_connection_get_bufferevent(connection);
    // Each change is sent as it happens: without TCP_NODELAY a change written while the one before is
    // unacknowledged waits for the client's delayed ACK, and a push every 10 ms reached the feed's
    // client 2 ms after it was sent at the median but 34 ms at the 99th percentile.
    const int on = 1;
    setsockopt(bufferevent_getfd(socket), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // libevent writes at most 16 KiB per turn of the loop to a connection by default, less than the
    // changes of a turn under load: the feed fell seconds behind at 30,000 pushes a second.
    bufferevent_set_max_single_write(socket, 1 << 20);
    watch(connection);
    streams_.push_back({request, connection});
}

void AppInterface::broadcast(const PhoneChange& change) {
    if (streams_.empty())
        return;
    const std::string event = "data: " + change.json + "\n\n";
    std::vector<evhttp_connection*> behind;
    for (const Stream& stream : streams_) {
        const evbuffer* waiting =
            bufferevent_get_output(evhttp_connection_get_bufferevent(stream.connection));
        if (evbuffer_get_length(waiting) > maxFeedBacklog) {
            behind.push_back(stream.connection);
            continue;
        }
        evbuffer* chunk = evbuffer_new();
        evbuffer_add(chunk, event.data(), event.size());
        evhttp_send_reply_chunk(stream.request, chunk);
        evbuffer_free(chunk);
    }
    // Freeing a connection tells closed(), which forgets its stream.
    for (evhttp_connection* connection : behind)
        evhttp_connection_free(connection);
}

} // namespace tessary::host::phone
