#pragma once

#include "render/text/shaped_text.h"
#include "render/text/text_measurer.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tessary::render::text {

// What a measurer supplies to the common shaping pipeline (shapeText): a face for every grapheme
// cluster, and the glyphs of every run.
class RunShaper {
public:
    virtual ~RunShaper() = default;
    // The face of one grapheme cluster; `previous` is the face of the cluster before it in the same
    // paragraph, if any.
    [[nodiscard]] virtual const FontFace& faceFor(std::u32string_view cluster,
                                                  const FontFace* previous) const = 0;
    // Fills `run.glyphs` for the run's bytes of `text` (the whole text, for context), in `script` (an
    // ISO 15924 tag as HarfBuzz names scripts). `graphemes` are the byte offsets where the run's grapheme
    // clusters start.
    virtual void shapeRun(std::string_view text, ShapedText::Run& run, std::uint32_t script,
                          std::span<const std::uint32_t> graphemes) const = 0;
};

// The pipeline every measurer shares: the text is cut into paragraphs at forced breaks, each laid out
// by the Unicode bidirectional algorithm (FriBidi) with the request's direction for paragraphs that
// have no strong character; then into runs of one level, one script and one face, each shaped by
// `shaper`; then its clusters gathered in logical order for line breaking.
//
// Only the first `end` bytes are shaped (a code point boundary; the rest is context only), and the
// result is marked incomplete when `end` is short of the text's end.
[[nodiscard]] ShapedText shapeText(std::string_view text, std::size_t end, const TextRequest& request,
                                   const RunShaper& shaper, const FontMetrics& metrics);

// Shapes as much of `text` as the request's budget needs: the whole text when it is short or the
// budget unbounded, else ever longer starts (each four times the last) until one holds more than the
// budget or the text ends.
[[nodiscard]] ShapedText shapeEnough(std::string_view text, const TextRequest& request,
                                     const RunShaper& shaper, const FontMetrics& metrics);

} // namespace tessary::render::text
