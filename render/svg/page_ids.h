#pragma once

#include <cstdint>

namespace tessary::render::svg {

// Numbers the pictures written for one page, so that no two of them share an id: a page may hold the
// same picture twice (a timeline's segments that look alike, one of them hidden), and a reference to an
// id that two pictures hold finds the first, which a hidden picture does not draw.
struct PageIds {
    std::uint64_t pictures = 0; // how many pictures have taken a number so far
};

} // namespace tessary::render::svg
