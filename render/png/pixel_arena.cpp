#include "render/png/pixel_arena.h"

#include "render/render_error.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/mman.h>

namespace tessary::render::png {
namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
constexpr std::size_t alignment = 64;

} // namespace

PixelArena& PixelArena::local() {
    thread_local PixelArena arena;
    return arena;
}

PixelArena::~PixelArena() {
    for (const Chunk& chunk : chunks_)
        ::munmap(chunk.mapping, chunk.mappingBytes);
}

PixelArena::Mark PixelArena::mark() const {
    return {current_, chunks_.empty() ? 0 : chunks_[current_].used};
}

void PixelArena::release(Mark mark) {
    for (std::size_t i = mark.chunk + 1; i < chunks_.size(); ++i)
        chunks_[i].used = 0;
    if (mark.chunk < chunks_.size())
        chunks_[mark.chunk].used = mark.used;
    current_ = mark.chunk;
}

std::uint8_t* PixelArena::allocate(std::size_t bytes, bool cleared) {
    bytes = (std::max<std::size_t>(bytes, 1) + alignment - 1) / alignment * alignment;
    while (current_ < chunks_.size() && chunks_[current_].capacity - chunks_[current_].used < bytes) {
        if (current_ + 1 == chunks_.size())
            break;
        chunks_[++current_].used = 0;
    }
    if (chunks_.empty() || chunks_[current_].capacity - chunks_[current_].used < bytes) {
        // A chunk of whole 2 MB pages, placed on a 2 MB boundary so that the system can back it with
        // huge pages.
        const std::size_t capacity = (bytes + hugePage - 1) / hugePage * hugePage;
        void* mapping =
            ::mmap(nullptr, capacity + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            throw RenderError("no memory for " + std::to_string(bytes) + " bytes of pixels");
        const auto address = reinterpret_cast<std::uintptr_t>(mapping);
        auto* begin = reinterpret_cast<std::uint8_t*>((address + hugePage - 1) / hugePage * hugePage);
        ::madvise(begin, capacity, MADV_HUGEPAGE);
        chunks_.push_back({mapping, capacity + hugePage, begin, capacity});
        current_ = chunks_.size() - 1;
    }
    Chunk& chunk = chunks_[current_];
    std::uint8_t* memory = chunk.begin + chunk.used;
    if (cleared && chunk.dirty > chunk.used)
        std::memset(memory, 0, std::min(bytes, chunk.dirty - chunk.used));
    chunk.used += bytes;
    chunk.dirty = std::max(chunk.dirty, chunk.used);
    return memory;
}

} // namespace tessary::render::png
