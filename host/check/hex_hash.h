#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tessary::host::check {

// A hash as the 16 lower-case hex digits that check reports.
struct HexHash {
    std::array<char, 16> digits;
    [[nodiscard]] std::string_view text() const { return {digits.data(), digits.size()}; }
};

[[nodiscard]] inline HexHash hexHash(std::uint64_t hash) {
    HexHash hex;
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex.digits[static_cast<std::size_t>(i)] = "0123456789abcdef"[hash & 0xF];
    return hex;
}

} // namespace tessary::host::check
