#include "host/push_service/identifiers.h"

#include <array>
#include <cstdint>
#include <openssl/rand.h>
#include <stdexcept>

namespace tessary::host::push_service {

namespace {

template <std::size_t N> std::array<std::uint8_t, N> randomBytes() {
    std::array<std::uint8_t, N> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the random number generator failed");
    return bytes;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::string makeApnsId() {
    auto bytes = randomBytes<16>();
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string id;
    id.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 15];
    }
    return id;
}

bool isCanonicalUuid(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

std::string makeTenCharacterId() {
    constexpr std::string_view characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string id;
    while (id.size() < 10) {
        for (const std::uint8_t byte : randomBytes<16>()) {
            // 252 = 7 * 36: bytes above it are dropped so that every character is equally likely.
            if (byte < 252 && id.size() < 10)
                id += characters[byte % characters.size()];
        }
    }
    return id;
}

} // namespace tessary::host::push_service
