#include "tests/host/push_service/h2_client.h"

#include <arpa/inet.h>
#include <cstring>
#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/bufferevent_ssl.h>
#include <event2/event.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <nghttp2/nghttp2.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tessary::host::push_service::testing {

namespace {

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void tick(evutil_socket_t, short, void*) {
}

} // namespace

bool runUntil(event_base* loop, const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    // A short timer so that each turn of the loop returns even when nothing happens.
    event* ticker = event_new(loop, -1, EV_PERSIST, tick, nullptr);
    const timeval period{0, 5'000};
    event_add(ticker, &period);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool held = done();
    while (!held && std::chrono::steady_clock::now() < deadline) {
        event_base_loop(loop, EVLOOP_ONCE);
        held = done();
    }
    event_free(ticker);
    return held;
}

struct H2Client::Callbacks {
    static H2Client& self(void* user) { return *static_cast<H2Client*>(user); }

    static int header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name,
                      std::size_t nameLength, const std::uint8_t* value, std::size_t valueLength,
                      std::uint8_t, void* user) {
        Response& response = self(user).responses_[frame->hd.stream_id];
        const std::string n(reinterpret_cast<const char*>(name), nameLength);
        const std::string v(reinterpret_cast<const char*>(value), valueLength);
        if (n == ":status")
            response.status = std::stoi(v);
        else
            response.headers[n] = v;
        return 0;
    }

    static int dataChunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data,
                         std::size_t length, void* user) {
        self(user).responses_[id].body.append(reinterpret_cast<const char*>(data), length);
        return 0;
    }

    static int frameReceived(nghttp2_session*, const nghttp2_frame* frame, void* user) {
        H2Client& client = self(user);
        if (frame->hd.type == NGHTTP2_SETTINGS && !(frame->hd.flags & NGHTTP2_FLAG_ACK))
            for (std::size_t i = 0; i < frame->settings.niv; ++i)
                client.serverSettings_[frame->settings.iv[i].settings_id] = frame->settings.iv[i].value;
        if (frame->hd.type == NGHTTP2_GOAWAY)
            client.goAway_ = GoAway{frame->goaway.last_stream_id, frame->goaway.error_code,
                                    std::string(reinterpret_cast<const char*>(frame->goaway.opaque_data),
                                                frame->goaway.opaque_data_len)};
        if (frame->hd.type == NGHTTP2_RST_STREAM)
            client.responses_[frame->hd.stream_id].reset = frame->rst_stream.error_code;
        if ((frame->hd.type == NGHTTP2_HEADERS || frame->hd.type == NGHTTP2_DATA)
            && (frame->hd.flags & NGHTTP2_FLAG_END_STREAM))
            client.responses_[frame->hd.stream_id].complete = true;
        return 0;
    }

    static int streamClosed(nghttp2_session*, std::int32_t id, std::uint32_t, void* user) {
        self(user).responses_[id].closed = true;
        return 0;
    }

    static ssize_t readBody(nghttp2_session*, std::int32_t id, std::uint8_t* buffer, std::size_t length,
                            std::uint32_t* flags, nghttp2_data_source* source, void* user) {
        auto& [body, sent] = self(user).bodies_[id];
        const std::size_t count = std::min(length, body.size() - sent);
        std::memcpy(buffer, body.data() + sent, count);
        sent += count;
        if (sent == body.size()) {
            if (source->ptr && !self(user).finishing_.contains(id))
                return count == 0 ? ssize_t{NGHTTP2_ERR_DEFERRED} : static_cast<ssize_t>(count); // stays open
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        }
        return static_cast<ssize_t>(count);
    }

    static void readable(bufferevent* events, void* context) {
        H2Client& client = *static_cast<H2Client*>(context);
        evbuffer* input = bufferevent_get_input(events);
        const std::size_t length = evbuffer_get_length(input);
        nghttp2_session_mem_recv(client.session_, evbuffer_pullup(input, -1), length);
        evbuffer_drain(input, length);
        client.flush();
    }

    static void happened(bufferevent*, short what, void* context) {
        H2Client& client = *static_cast<H2Client*>(context);
        if (what & BEV_EVENT_CONNECTED) {
            client.connected_ = true;
            client.flush();
        }
        if (what & (BEV_EVENT_EOF | BEV_EVENT_ERROR))
            client.disconnected_ = true;
    }
};

H2Client::H2Client(event_base* loop, std::uint16_t port, std::optional<ClientTls> tls) : loop_(loop) {
    SSL* ssl = nullptr;
    if (tls) {
        tls_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(tls_, SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_load_verify_locations(tls_, tls->trusted.c_str(), nullptr) != 1)
            throw std::runtime_error("cannot read " + tls->trusted.string());
        ssl = SSL_new(tls_);
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), tls->host.c_str()) != 1) {
            SSL_set1_host(ssl, tls->host.c_str());
            SSL_set_tlsext_host_name(ssl, tls->host.c_str());
        }
        if (!tls->alpn.empty()) {
            std::string wire;
            for (const std::string& name : tls->alpn)
                wire += static_cast<char>(name.size()) + name;
            SSL_set_alpn_protos(ssl, reinterpret_cast<const unsigned char*>(wire.data()),
                                static_cast<unsigned int>(wire.size()));
        }
        events_ =
            bufferevent_openssl_socket_new(loop, -1, ssl, BUFFEREVENT_SSL_CONNECTING, BEV_OPT_CLOSE_ON_FREE);
    } else {
        events_ = bufferevent_socket_new(loop, -1, BEV_OPT_CLOSE_ON_FREE);
    }
    bufferevent_setcb(events_, Callbacks::readable, nullptr, Callbacks::happened, this);
    bufferevent_enable(events_, EV_READ | EV_WRITE);
    const sockaddr_in address = loopback(port);
    if (bufferevent_socket_connect(events_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        disconnected_ = true;

    nghttp2_session_callbacks* callbacks = nullptr;
    nghttp2_session_callbacks_new(&callbacks);
    nghttp2_session_callbacks_set_on_header_callback(callbacks, Callbacks::header);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, Callbacks::dataChunk);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, Callbacks::frameReceived);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, Callbacks::streamClosed);
    nghttp2_session_client_new(&session_, callbacks, this);
    nghttp2_session_callbacks_del(callbacks);
    // Windows as wide as the protocol allows: only the socket holds back what the server sends.
    const nghttp2_settings_entry settings[] = {
        {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, NGHTTP2_MAX_WINDOW_SIZE}};
    nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, 1);
    nghttp2_session_set_local_window_size(session_, NGHTTP2_FLAG_NONE, 0, NGHTTP2_MAX_WINDOW_SIZE);
    flush();
}

H2Client::~H2Client() {
    nghttp2_session_del(session_);
    if (events_)
        bufferevent_free(events_);
    if (tls_)
        SSL_CTX_free(tls_);
}

void H2Client::stopReading() {
    const int smallest = 1;
    setsockopt(bufferevent_getfd(events_), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    bufferevent_disable(events_, EV_READ);
}

void H2Client::flush() {
    evbuffer* output = bufferevent_get_output(events_);
    for (;;) {
        const std::uint8_t* data = nullptr;
        const ssize_t length = nghttp2_session_mem_send(session_, &data);
        if (length <= 0)
            break;
        evbuffer_add(output, data, static_cast<std::size_t>(length));
    }
}

std::int32_t H2Client::request(const Fields& fields, std::string body, std::string method, std::string path,
                               bool endStream) {
    Fields all = {{":method", std::move(method)},
                  {":scheme", tls_ ? "https" : "http"},
                  {":authority", "127.0.0.1"},
                  {":path", std::move(path)}};
    all.insert(all.end(), fields.begin(), fields.end());
    std::vector<nghttp2_nv> headers;
    for (const auto& [name, value] : all)
        headers.push_back({const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(name.data())),
                           const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(value.data())),
                           name.size(), value.size(), NGHTTP2_NV_FLAG_NONE});
    nghttp2_data_provider provider{};
    provider.source.ptr = endStream ? nullptr : this;
    provider.read_callback = Callbacks::readBody;
    const bool hasBody = !body.empty() || !endStream;
    const std::int32_t id = nghttp2_submit_request(session_, nullptr, headers.data(), headers.size(),
                                                   hasBody ? &provider : nullptr, nullptr);
    if (id > 0)
        bodies_[id] = {std::move(body), 0};
    flush();
    return id;
}

void H2Client::finishRequest(std::int32_t id, std::string rest) {
    bodies_[id].first += rest;
    finishing_.insert(id);
    nghttp2_session_resume_data(session_, id);
    flush();
}

const H2Client::Response& H2Client::wait(std::int32_t id, std::chrono::milliseconds timeout) {
    runUntil(
        loop_, [&] { return responses_[id].closed || disconnected_; }, timeout);
    return responses_[id];
}

RawClient::RawClient(std::uint16_t port, int receiveBuffer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in address = loopback(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to the push service");
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

RawClient::~RawClient() {
    ::close(fd_);
}

bool RawClient::refused(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                        && errno == ECONNREFUSED;
    ::close(fd);
    return result;
}

void RawClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            throw std::runtime_error("the raw client cannot send");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool RawClient::readAvailable() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            received_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            closed_ = true;
        return closed_;
    }
}

std::vector<H2Client::GoAway> goAwayFrames(std::string_view bytes) {
    std::vector<H2Client::GoAway> found;
    const auto u32 = [](std::string_view b, std::size_t at) {
        return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16)
               | (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
    };
    while (bytes.size() >= 9) {
        const std::size_t length = u32(bytes, 0) >> 8;
        const auto type = static_cast<std::uint8_t>(bytes[3]);
        if (bytes.size() < 9 + length)
            break;
        if (type == NGHTTP2_GOAWAY && length >= 8)
            found.push_back({static_cast<std::int32_t>(u32(bytes, 9) & 0x7fffffff), u32(bytes, 13),
                             std::string(bytes.substr(17, length - 8))});
        bytes.remove_prefix(9 + length);
    }
    return found;
}

} // namespace tessary::host::push_service::testing
