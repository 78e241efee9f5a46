#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct event_base;
struct bufferevent;
typedef struct nghttp2_session nghttp2_session;
typedef struct ssl_ctx_st SSL_CTX;

namespace tessary::host::push_service::testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Runs `loop` until `done` holds or `timeout` passes; whether `done` held.
bool runUntil(event_base* loop, const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(5));

// How the test client speaks TLS: the ALPN names it offers (none: no ALPN extension) and the
// certificate it trusts, checked against `host`.
struct ClientTls {
    std::vector<std::string> alpn;
    std::filesystem::path trusted;
    std::string host = "127.0.0.1";
};

// An HTTP/2 client (nghttp2) on the same loop as the service under test.
class H2Client {
public:
    struct Response {
        int status = 0;
        std::map<std::string, std::string> headers;
        std::string body;
        bool complete = false;              // END_STREAM received
        std::optional<std::uint32_t> reset; // RST_STREAM's error code
        bool closed = false;                // the stream is closed, either way
    };
    struct GoAway {
        std::int32_t lastStreamId = 0;
        std::uint32_t errorCode = 0;
        std::string data;
    };

    H2Client(event_base* loop, std::uint16_t port, std::optional<ClientTls> tls = std::nullopt);
    H2Client(const H2Client&) = delete;
    H2Client& operator=(const H2Client&) = delete;
    ~H2Client();

    // Sends a request; the body is sent whole unless `endStream` is false (then the stream stays open).
    std::int32_t request(const Fields& fields, std::string body, std::string method = "POST",
                         std::string path = "/3/device/0123456789abcdef", bool endStream = true);
    // Sends the rest of the body of a request sent with `endStream` false, and ends it.
    void finishRequest(std::int32_t id, std::string rest = {});
    // Runs the loop until the stream is closed.
    const Response& wait(std::int32_t id, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    [[nodiscard]] const Response& response(std::int32_t id) { return responses_[id]; }

    // From now on reads nothing (and asks the kernel for a small receive buffer): the client's windows are
    // open wide, so what the server sends piles up on the server's side.
    void stopReading();

    [[nodiscard]] bool connected() const { return connected_; }
    [[nodiscard]] bool disconnected() const { return disconnected_; }
    [[nodiscard]] const std::optional<GoAway>& goAway() const { return goAway_; }
    [[nodiscard]] const std::map<std::int32_t, std::uint32_t>& serverSettings() const {
        return serverSettings_;
    }
    [[nodiscard]] event_base* loop() const { return loop_; }

private:
    struct Callbacks;
    void flush();

    event_base* loop_;
    SSL_CTX* tls_ = nullptr;
    bufferevent* events_ = nullptr;
    nghttp2_session* session_ = nullptr;
    std::map<std::int32_t, Response> responses_;
    std::map<std::int32_t, std::pair<std::string, std::size_t>> bodies_;
    std::set<std::int32_t> finishing_; // open requests whose body is now whole
    std::map<std::int32_t, std::uint32_t> serverSettings_;
    std::optional<GoAway> goAway_;
    bool connected_ = false;
    bool disconnected_ = false;
};

// A plain socket for bytes the HTTP/2 client would never send, read without blocking.
class RawClient {
public:
    explicit RawClient(std::uint16_t port, int receiveBuffer = 0);
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient();

    // Whether a connection to `port` is refused (nothing listens).
    [[nodiscard]] static bool refused(std::uint16_t port);

    void send(std::string_view bytes);
    // Reads what has arrived; true once the server has closed the connection.
    bool readAvailable();
    [[nodiscard]] const std::string& received() const { return received_; }

private:
    int fd_ = -1;
    std::string received_;
    bool closed_ = false;
};

// The GOAWAY frames in a server's byte stream (after its connection preface).
[[nodiscard]] std::vector<H2Client::GoAway> goAwayFrames(std::string_view bytes);

} // namespace tessary::host::push_service::testing
