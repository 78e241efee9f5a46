#pragma once

#include <stdexcept>

namespace tessary::render {

// A drawing that cannot be made: a font file that cannot be opened, a rasterizer that refuses the SVG.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tessary::render
