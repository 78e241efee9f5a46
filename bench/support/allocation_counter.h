#pragma once

// Counts the heap allocations a benchmark makes. Include from exactly one source file of a benchmark
// program: it replaces the global operator new and delete of that program.

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<std::size_t> allocationCount{0};
inline std::atomic<std::size_t> allocationBytes{0};

// The benchmarks run on one thread; a locked add on every allocation would cost more than the
// allocation itself and skew the figures.
inline void* counted(std::size_t size) {
    allocationCount.store(allocationCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    allocationBytes.store(allocationBytes.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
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

void* operator new(std::size_t size) {
    return bench_support::counted(size);
}
void* operator new[](std::size_t size) {
    return bench_support::counted(size);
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
