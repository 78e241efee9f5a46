#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary::render::png {

// Memory for pixels, kept per thread and handed out last in, first out. A fresh page of memory costs a
// page fault on first touch, and a 1080 × 300 picture with a blurred glow touches over 500 pages: more
// than drawing it takes. The arena asks the system for 2 MB pages where it has them, and keeps what it
// got for the next picture.
class PixelArena {
public:
    // The calling thread's arena.
    [[nodiscard]] static PixelArena& local();

    // Where the arena stands; `release` gives back everything allocated after it.
    struct Mark {
        std::size_t chunk;
        std::size_t used;
    };
    [[nodiscard]] Mark mark() const;
    void release(Mark mark);

    // `bytes` of memory aligned to 64 bytes, zeroed when `cleared`, valid until released. Throws
    // RenderError when the system has no memory to give.
    [[nodiscard]] std::uint8_t* allocate(std::size_t bytes, bool cleared);

    PixelArena() = default;
    PixelArena(const PixelArena&) = delete;
    PixelArena& operator=(const PixelArena&) = delete;
    ~PixelArena();

private:
    struct Chunk {
        void* mapping;
        std::size_t mappingBytes;
        std::uint8_t* begin;
        std::size_t capacity;
        std::size_t used = 0;
        std::size_t dirty = 0; // bytes from `begin` that may hold something other than zeros
    };
    std::vector<Chunk> chunks_;
    std::size_t current_ = 0; // the chunk allocations come from
};

// Releases everything allocated from the arena during its lifetime.
class PixelArenaScope {
public:
    explicit PixelArenaScope(PixelArena& arena = PixelArena::local()) : arena_(arena), mark_(arena.mark()) {}
    ~PixelArenaScope() { arena_.release(mark_); }
    PixelArenaScope(const PixelArenaScope&) = delete;
    PixelArenaScope& operator=(const PixelArenaScope&) = delete;

private:
    PixelArena& arena_;
    PixelArena::Mark mark_;
};

} // namespace tessary::render::png
