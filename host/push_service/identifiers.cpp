#include "host/push_service/identifiers.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// xoshiro256** (Blackman and Vigna), seeded once per thread from OpenSSL's generator. An apns-id needs
// to be unique, not secret; OpenSSL's generator costs a system call per use here (its fork check), which
// was a fifth of the service's time per push.
class IdGenerator {
public:
    IdGenerator() {
        const auto seed = randomBytes<sizeof state_>();
        std::memcpy(state_.data(), seed.data(), seed.size());
    }
    std::uint64_t next() {
        const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = std::rotl(state_[3], 45);
        return result;
    }

private:
    std::array<std::uint64_t, 4> state_{};
};

} // namespace

std::string makeApnsId() {
    thread_local IdGenerator generator;
    std::array<std::uint8_t, 16> bytes{};
    const std::uint64_t high = generator.next(), low = generator.next();
    std::memcpy(bytes.data(), &high, 8);
    std::memcpy(bytes.data() + 8, &low, 8);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string id(36, '-');
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            ++at;
        id[at++] = digits[bytes[i] >> 4];
        id[at++] = digits[bytes[i] & 15];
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
