#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace tessary::foundation {

// A seeded streaming hasher (XXH3, 64 bits). Every hasher of a process starts from the process seed,
// drawn at random on first use unless a test or tool sets it first, so hash values are stable within
// one process and differ between processes. However the input is split into calls, the result is
// XXH3 of all bytes fed, in order.
class Hasher {
public:
    Hasher() : Hasher(processSeed()) {}
    explicit Hasher(std::uint64_t seed) : seed_(seed) {}
    ~Hasher() {
        if (state_)
            destroyState();
    }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void combine(std::span<const std::byte> bytes) {
        combine(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void combine(std::string_view bytes) {
        if (!state_ && bytes.size() <= buffer_.size() - length_) {
            if (!bytes.empty())
                std::memcpy(buffer_.data() + length_, bytes.data(), bytes.size());
            length_ += bytes.size();
        } else {
            combineSlowly(bytes);
        }
    }
    void combine(std::uint8_t byte) {
        if (!state_ && length_ < buffer_.size())
            buffer_[length_++] = static_cast<char>(byte);
        else
            combineSlowly(std::string_view(reinterpret_cast<const char*>(&byte), 1));
    }
    // Feeds whole 8-byte words in the machine's byte order. A record made of fixed-size pieces (text
    // digests, dates, presence marks) feeds them in one call: written at once, with no piece straddling
    // another, they are read back whole by the final pass, which is most of the cost for short records.
    template <std::same_as<std::uint64_t>... Words> void combineWords(Words... words) {
        constexpr std::size_t size = sizeof...(Words) * sizeof(std::uint64_t);
        if (char* out = reserve(size)) {
            std::size_t at = 0;
            ((std::memcpy(out + at, &words, sizeof words), at += sizeof words), ...);
            commit(size);
        } else {
            const std::array<std::uint64_t, sizeof...(Words)> all{words...};
            combine(std::string_view(reinterpret_cast<const char*>(all.data()), size));
        }
    }
    void combineWord(std::uint64_t word) { combineWords(word); }
    // The next `size` bytes to feed, written in place: room for them in the hasher's buffer, or null
    // when they do not fit (then feed them with `combine`). Only `commit` feeds what was written.
    [[nodiscard]] char* reserve(std::size_t size) {
        return !state_ && size <= buffer_.size() - length_ ? buffer_.data() + length_ : nullptr;
    }
    void commit(std::size_t size) { length_ += size; }

    [[nodiscard]] std::uint64_t finalize() const;

    [[nodiscard]] static std::uint64_t processSeed() {
        if (seedIsSet_.load(std::memory_order_acquire))
            return seedValue_.load(std::memory_order_relaxed);
        return drawProcessSeed();
    }
    // For tests and tools that need reproducible hash values; call before hashing anything.
    static void setProcessSeed(std::uint64_t seed);

private:
    // Short inputs (every content state of a usual size) stay in `buffer_` and are hashed in one
    // pass by `finalize`, with no allocation; longer ones move to a streaming state.
    struct State;
    void combineSlowly(std::string_view bytes);

    std::uint64_t seed_;
    std::size_t length_ = 0;
    void destroyState();
    [[nodiscard]] static std::uint64_t drawProcessSeed();

    static inline std::atomic<bool> seedIsSet_{false};
    static inline std::atomic<std::uint64_t> seedValue_{0};

    State* state_ = nullptr; // owned
    std::array<char, 1024> buffer_;
};

// XXH3 (64 bits, unseeded) of `bytes` in one pass.
[[nodiscard]] std::uint64_t xxh3Digest(std::string_view bytes);

// The hash value of anything with a `hash(Hasher&)` member, from a fresh hasher.
template <class T> [[nodiscard]] std::uint64_t hashValue(const T& value) {
    Hasher hasher;
    value.hash(hasher);
    return hasher.finalize();
}

} // namespace tessary::foundation
