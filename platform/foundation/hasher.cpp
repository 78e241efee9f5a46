#include "platform/foundation/hasher.h"

#include <atomic>
#include <mutex>
#include <random>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tessary::foundation {
namespace {
std::mutex seedMutex;
} // namespace

struct Hasher::State {
    XXH3_state_t xxh;
};

void Hasher::destroyState() {
    delete state_;
}

void Hasher::combineSlowly(std::string_view bytes) {
    if (!state_) {
        state_ = new State;
        XXH3_64bits_reset_withSeed(&state_->xxh, seed_);
        XXH3_64bits_update(&state_->xxh, buffer_.data(), length_);
    }
    XXH3_64bits_update(&state_->xxh, bytes.data(), bytes.size());
    length_ += bytes.size();
}

std::uint64_t Hasher::finalize() const {
    if (state_)
        return XXH3_64bits_digest(&state_->xxh);
    return XXH3_64bits_withSeed(buffer_.data(), length_, seed_);
}

std::uint64_t xxh3Digest(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::uint64_t Hasher::drawProcessSeed() {
    const std::lock_guard lock(seedMutex);
    if (!seedIsSet_.load(std::memory_order_relaxed)) {
        std::random_device device;
        seedValue_.store((std::uint64_t{device()} << 32) ^ device(), std::memory_order_relaxed);
        seedIsSet_.store(true, std::memory_order_release);
    }
    return seedValue_.load(std::memory_order_relaxed);
}

void Hasher::setProcessSeed(std::uint64_t seed) {
    const std::lock_guard lock(seedMutex);
    seedValue_.store(seed, std::memory_order_relaxed);
    seedIsSet_.store(true, std::memory_order_release);
}

} // namespace tessary::foundation
