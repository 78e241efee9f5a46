#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace tessary::platform {

// A seeded streaming hasher (XXH3, 64 bits). Every hasher of a process starts from the process seed,
// drawn at random on first use unless a test or tool sets it first, so hash values are stable within
// one process and differ between processes.
class Hasher {
public:
    Hasher();
    explicit Hasher(std::uint64_t seed);
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void combine(std::span<const std::byte> bytes);
    void combine(std::string_view bytes);
    void combine(std::uint8_t byte);
    [[nodiscard]] std::uint64_t finalize() const;

    [[nodiscard]] static std::uint64_t processSeed();
    // For tests and tools that need reproducible hash values; call before hashing anything.
    static void setProcessSeed(std::uint64_t seed);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The hash value of anything with a `hash(Hasher&)` member, from a fresh hasher.
template <class T>
[[nodiscard]] std::uint64_t hashValue(const T& value) {
    Hasher hasher;
    value.hash(hasher);
    return hasher.finalize();
}

} // namespace tessary::platform
