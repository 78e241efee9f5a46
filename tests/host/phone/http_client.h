#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

struct event;
struct event_base;

namespace tessary::host::phone::testing {

struct HttpResponse {
    int status = 0;
    std::string headers; // the status line and headers, as received
    std::string body;
};

// One HTTP/1.1 connection to 127.0.0.1, kept alive from request to request; reads give up after ten
// seconds with std::runtime_error.
class HttpClient {
public:
    explicit HttpClient(std::uint16_t port);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResponse request(std::string_view method, std::string_view path, std::string_view body = {});
    void send(std::string_view bytes);
    // Reads until `needle` has come, and returns everything read up to its end, which it consumes.
    std::string readUntil(std::string_view needle);

private:
    void fill();
    std::string take(std::size_t count);

    int fd_ = -1;
    std::string buffer_;
};

// Runs a loop on a thread of its own until destroyed.
class LoopThread {
public:
    explicit LoopThread(event_base* base);
    ~LoopThread();
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

private:
    int stop_[2] = {-1, -1};
    event* stopEvent_ = nullptr;
    std::thread thread_;
};

} // namespace tessary::host::phone::testing
