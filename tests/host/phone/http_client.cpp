#include "http_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <event2/event.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tessary::host::phone::testing {

HttpClient::HttpClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const timeval timeout{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
}

HttpClient::~HttpClient() {
    ::close(fd_);
}

void HttpClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            throw std::runtime_error("the server closed the connection");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void HttpClient::fill() {
    char chunk[4096];
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0)
        throw std::runtime_error(got == 0 ? "the server closed the connection" : "no answer in ten seconds");
    buffer_.append(chunk, static_cast<std::size_t>(got));
}

std::string HttpClient::take(std::size_t count) {
    while (buffer_.size() < count)
        fill();
    std::string taken = buffer_.substr(0, count);
    buffer_.erase(0, count);
    return taken;
}

std::string HttpClient::readUntil(std::string_view needle) {
    std::size_t found;
    while ((found = buffer_.find(needle)) == std::string::npos)
        fill();
    return take(found + needle.size());
}

HttpResponse HttpClient::request(std::string_view method, std::string_view path, std::string_view body) {
    send(std::string(method) + " " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
         + "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
         + std::string(body));
    HttpResponse response;
    response.headers = readUntil("\r\n\r\n");
    response.status = std::stoi(response.headers.substr(response.headers.find(' ') + 1, 3));
    std::string lower = response.headers;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto length = lower.find("content-length:"); length != std::string::npos) {
        response.body = take(std::stoul(lower.substr(length + 15)));
    } else if (lower.find("transfer-encoding: chunked") != std::string::npos) {
        for (;;) {
            const std::size_t size = std::stoul(readUntil("\r\n"), nullptr, 16);
            response.body += take(size);
            (void)take(2);
            if (size == 0)
                break;
        }
    }
    return response;
}

LoopThread::LoopThread(event_base* base) {
    if (::pipe(stop_) != 0)
        throw std::runtime_error("pipe");
    stopEvent_ = event_new(
        base, stop_[0], EV_READ,
        [](int, short, void* loop) { event_base_loopbreak(static_cast<event_base*>(loop)); }, base);
    event_add(stopEvent_, nullptr);
    thread_ = std::thread([base] { event_base_loop(base, EVLOOP_NO_EXIT_ON_EMPTY); });
}

LoopThread::~LoopThread() {
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    event_free(stopEvent_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

} // namespace tessary::host::phone::testing
