#pragma once

// Counts the heap allocations a benchmark makes. Include from exactly one source file of a benchmark
// program: it replaces the global operator new and delete of that program.

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<std::size_t> allocationCount{0};
inline std::atomic<std::size_t> allocationBytes{0};

// The benchmarks run on one thread; a locked add on every allocation would cost more than the
// allocation itself and skew the figures.
// `alignment` 0 means the default alignment of malloc.
inline void* countedOrNull(std::size_t size, std::align_val_t alignment) noexcept {
    allocationCount.store(allocationCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    allocationBytes.store(allocationBytes.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    if (size == 0)
        size = 1;
    if (align <= alignof(std::max_align_t))
        return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}
inline void* counted(std::size_t size, std::align_val_t alignment = std::align_val_t{0}) {
    if (void* memory = countedOrNull(size, alignment))
        return memory;
    throw std::bad_alloc();
}

// Reports allocations and allocated bytes per iteration; construct after set-up, destroy after the loop.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state)
        : state_(state), count_(allocationCount.load()), bytes_(allocationBytes.load()) {}
    ~AllocationCounter() {
        state_.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount.load() - count_),
                                                       benchmark::Counter::kAvgIterations);
        state_.counters["allocBytes"] = benchmark::Counter(
            static_cast<double>(allocationBytes.load() - bytes_), benchmark::Counter::kAvgIterations);
    }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

private:
    benchmark::State& state_;
    std::size_t count_;
    std::size_t bytes_;
};
} // namespace bench_support

// Every form of operator new counts: plain and aligned (the hasher's streaming state is over-aligned),
// single and array, throwing and nothrow. Each delete frees what its new gave.
void* operator new(std::size_t size) {
    return bench_support::counted(size);
}
void* operator new[](std::size_t size) {
    return bench_support::counted(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return bench_support::counted(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return bench_support::counted(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench_support::countedOrNull(size, std::align_val_t{0});
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench_support::countedOrNull(size, std::align_val_t{0});
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench_support::countedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return bench_support::countedOrNull(size, alignment);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
