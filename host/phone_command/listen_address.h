#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::host::phone_command {

// Where a server listens, as the command line gives it: HOST:PORT, an IPv6 address in brackets
// ("127.0.0.1:2197", "localhost:0", "[::1]:8080"); port 0 asks the system for a free port.
struct ListenAddress {
    std::string host;       // controls the address or name listened on, without brackets
    std::uint16_t port = 0; // controls the port
};

// Throws std::invalid_argument saying what is wrong with `text`.
[[nodiscard]] ListenAddress parseListenAddress(std::string_view text);

// Whether `host` is this machine's loopback: "localhost", an address in 127.0.0.0/8, or ::1 (also as
// ::ffff:127.x.y.z). Any other name or address may be reached from other machines.
[[nodiscard]] bool isLoopbackHost(std::string_view host);

// The address a listening socket is bound to, as a URL writes it: "127.0.0.1:8080", "[::1]:8080". Empty
// when the socket has no address.
[[nodiscard]] std::string boundAddress(int socket);

} // namespace tessary::host::phone_command
