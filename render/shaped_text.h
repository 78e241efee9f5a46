#pragma once

#include "render/font_face.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::render {

// A text shaped at a size of one em: its clusters (the smallest pieces a line can break between) in
// logical order, each with its byte range in the text, its advance and its line-breaking class.
// Advances scale linearly with the point size, so one shaping serves every size.
struct ShapedText {
    struct Cluster {
        std::uint32_t begin = 0; // byte offset of the cluster in the text
        std::uint32_t end = 0;   // one past its last byte
        double advance = 0;      // in ems
        bool space = false;      // a space that may end a line and hangs past its end
        bool newline = false;    // a forced line break
    };
    std::string text;
    std::vector<Cluster> clusters;
    double width = 0; // the advances of the whole text, in ems
};

} // namespace tessary::render
