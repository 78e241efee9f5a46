#pragma once

#include "render/text/font_face.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::render::text {

// A text shaped at a size of one em, as the text measurer hands it to the layout:
// - its clusters (the smallest pieces a line can break between) in logical order, each with its byte
//   range in the text, its advance and its line-breaking class, which is all that line breaking reads;
// - its runs, which drawing reads: pieces of one paragraph, one bidirectional level and one face, in
//   logical order, each with its glyphs as the shaper placed them.
// Advances scale linearly with the point size, so one shaping serves every size.
struct ShapedText {
    struct Cluster {
        std::uint32_t begin = 0; // byte offset of the cluster in the text
        std::uint32_t end = 0;   // one past its last byte
        double advance = 0;      // in ems
        bool space = false;      // a space that may end a line and hangs past its end
        bool newline = false;    // a forced line break
        bool joined = false;     // its letter joins the one before (Arabic and other joining scripts), so
                                 // cutting the text here would change the forms of both
    };
    struct Glyph {
        std::uint32_t id = 0;      // the glyph's index in the run's face
        std::uint32_t cluster = 0; // byte offset in the text of the cluster it draws
        std::int32_t advance = 0;  // horizontal advance, in the face's units
        std::int32_t xOffset = 0;  // from the pen position, in the face's units
        std::int32_t yOffset = 0;  // upwards, in the face's units
    };
    struct Run {
        std::uint32_t begin = 0; // byte range of the run in the text
        std::uint32_t end = 0;
        std::uint8_t level = 0;         // bidirectional embedding level: odd is right to left
        const FontFace* face = nullptr; // lives as long as the process
        std::vector<Glyph> glyphs;      // in visual order, left to right
        [[nodiscard]] bool rightToLeft() const { return level % 2 == 1; }
    };
    struct Paragraph {
        std::uint32_t begin = 0;    // byte offset where it starts; it ends where the next one starts
        std::uint8_t baseLevel = 0; // 0: left to right, 1: right to left
    };
    std::string text;
    std::vector<Cluster> clusters;
    std::vector<Run> runs;
    std::vector<Paragraph> paragraphs; // at least one, the first at 0
    double width = 0;                  // the advances of the whole text, in ems
    bool complete = true;              // false: only the start of a longer text was shaped (see TextRequest)
    FontMetrics metrics{};             // of the style's own face, which places the baseline

    // The direction of the paragraph that holds byte `offset`.
    [[nodiscard]] std::uint8_t baseLevelAt(std::uint32_t offset) const {
        std::uint8_t level = paragraphs.empty() ? 0 : paragraphs.front().baseLevel;
        for (const Paragraph& p : paragraphs)
            if (p.begin <= offset)
                level = p.baseLevel;
        return level;
    }
};

} // namespace tessary::render::text
