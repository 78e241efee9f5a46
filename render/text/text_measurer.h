#pragma once

#include "render/display/display_environment.h"
#include "render/text/font_face.h"
#include "render/text/shaped_text.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>

namespace tessary::render::text {

// What a text is shaped for.
struct TextRequest {
    FontWeight weight = FontWeight::regular; // controls the style's face
    bool tabularDigits = false;              // controls digits of equal width
    // Controls the base direction of a paragraph that has no strongly directional character; any other
    // paragraph takes the direction of its first strong character, as the platform's natural
    // writing direction does.
    display::LayoutDirection direction = display::LayoutDirection::leftToRight;
    // Control how much of a long text is shaped, for a text of at most `enoughLines` lines that are at
    // most `enoughEms` / `enoughLines` ems wide: the measurer may stop (and mark the result incomplete)
    // once the start it shaped holds more than `enoughEms` ems of clusters that are not spaces and more
    // than `enoughLines` such clusters, or `enoughLines` forced line breaks. Such lines show no more.
    double enoughEms = std::numeric_limits<double>::infinity();
    std::size_t enoughLines = std::numeric_limits<std::size_t>::max();
};

// Turns texts into shaped clusters and glyph runs for the layout. The layout takes one as an argument,
// the way a flexbox layout takes a measure function, so that it can be tried without installed fonts.
// A measurer must be safe to call from several threads; its results are immutable.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    [[nodiscard]] virtual std::shared_ptr<const ShapedText> shape(std::string_view text,
                                                                  const TextRequest& request) const = 0;
};

// The measurer the tools draw with: HarfBuzz on the system font and its fallbacks
// (render/text/text_shaper.h).
[[nodiscard]] const TextMeasurer& systemTextMeasurer();

} // namespace tessary::render::text
