#include "host/phone/random_token.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>
#include <vector>

namespace tessary::host::phone {
namespace {

std::vector<unsigned char> randomBytes(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

void appendHex(std::string& out, unsigned char byte, const char* digits) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

} // namespace

std::string randomHexToken(std::size_t bytes) {
    std::string hex;
    hex.reserve(2 * bytes);
    for (const unsigned char byte : randomBytes(bytes))
        appendHex(hex, byte, "0123456789abcdef");
    return hex;
}

std::string randomUuid() {
    auto bytes = randomBytes(16);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string uuid;
    uuid.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            uuid += '-';
        appendHex(uuid, bytes[i], "0123456789ABCDEF");
    }
    return uuid;
}

} // namespace tessary::host::phone
