#include "host/phone_command/listen_address.h"

#include <arpa/inet.h>
#include <cctype>
#include <charconv>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>

namespace tessary::host::phone_command {

ListenAddress parseListenAddress(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        throw std::invalid_argument("\"" + std::string(text) + "\" is not HOST:PORT");
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
        in6_addr address{};
        if (inet_pton(AF_INET6, std::string(host).c_str(), &address) != 1)
            throw std::invalid_argument("\"" + std::string(text) + "\": [" + std::string(host)
                                        + "] is not an IPv6 address");
    } else if (host.find_first_of("[]:") != std::string_view::npos) {
        throw std::invalid_argument("\"" + std::string(text)
                                    + "\": an IPv6 address is written in brackets, "
                                      "as [::1]:8080");
    }
    if (host.empty())
        throw std::invalid_argument("\"" + std::string(text) + "\" names no host");
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535
        || !std::isdigit(static_cast<unsigned char>(port.front())))
        throw std::invalid_argument("\"" + std::string(text)
                                    + "\": the port is not a number from 0 to 65535");
    return {std::string(host), static_cast<std::uint16_t>(value)};
}

bool isLoopbackHost(std::string_view host) {
    std::string lower(host);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, lower.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, lower.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    return false;
}

std::string boundAddress(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    return {};
}

} // namespace tessary::host::phone_command
