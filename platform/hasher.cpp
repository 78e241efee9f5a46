#include "platform/hasher.h"

#include <atomic>
#include <mutex>
#include <random>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tessary::platform {
namespace {

std::mutex seedMutex;
std::atomic<bool> seedIsSet{false};
std::atomic<std::uint64_t> seedValue{0};

} // namespace

struct Hasher::State {
    XXH3_state_t xxh;
};

Hasher::Hasher() : Hasher(processSeed()) {
}
Hasher::Hasher(std::uint64_t seed) : seed_(seed) {
}
Hasher::~Hasher() = default;

void Hasher::combineSlowly(std::string_view bytes) {
    if (!state_) {
        state_ = std::make_unique<State>();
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

std::uint64_t Hasher::processSeed() {
    if (!seedIsSet.load(std::memory_order_acquire)) {
        const std::lock_guard lock(seedMutex);
        if (!seedIsSet.load(std::memory_order_relaxed)) {
            std::random_device device;
            const std::uint64_t seed = (std::uint64_t{device()} << 32) ^ device();
            seedValue.store(seed, std::memory_order_relaxed);
            seedIsSet.store(true, std::memory_order_release);
        }
    }
    return seedValue.load(std::memory_order_relaxed);
}

void Hasher::setProcessSeed(std::uint64_t seed) {
    const std::lock_guard lock(seedMutex);
    seedValue.store(seed, std::memory_order_relaxed);
    seedIsSet.store(true, std::memory_order_release);
}

} // namespace tessary::platform
