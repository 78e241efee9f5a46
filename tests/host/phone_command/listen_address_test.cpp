#include "host/phone_command/listen_address.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessary::host::phone_command {
namespace {

TEST(ListenAddress, ReadsHostAndPort) {
    const struct {
        const char* text;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"127.0.0.1:2197", "127.0.0.1", 2197},
        {"localhost:0", "localhost", 0},
        {"[::1]:8080", "::1", 8080},
        {"0.0.0.0:65535", "0.0.0.0", 65535},
        {"phone.local:443", "phone.local", 443},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ListenAddress address = parseListenAddress(c.text);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
    }
}

TEST(ListenAddress, RefusesWhatIsNotHostAndPort) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"8080", "is not HOST:PORT"},
        {":8080", "names no host"},
        {"127.0.0.1:", "the port is not a number from 0 to 65535"},
        {"127.0.0.1:65536", "the port is not a number from 0 to 65535"},
        {"127.0.0.1:+80", "the port is not a number"},
        {"127.0.0.1:80x", "the port is not a number"},
        {"::1:8080", "an IPv6 address is written in brackets"},
        {"[localhost]:80", "[localhost] is not an IPv6 address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)parseListenAddress(c.text);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(ListenAddress, TellsLoopbackFromWhatOtherMachinesMayReach) {
    for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    for (const char* host : {"0.0.0.0", "::", "192.168.1.2", "128.0.0.1", "::ffff:10.0.0.1", "phone.local"})
        EXPECT_FALSE(isLoopbackHost(host)) << host;
}

} // namespace
} // namespace tessary::host::phone_command
