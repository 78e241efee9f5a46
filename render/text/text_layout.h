#pragma once

#include "platform/ui/geometry.h"
#include "render/geometry/geometry.h"
#include "render/text/shaped_text.h"
#include "render/text/text_style.h"

#include <optional>
#include <string>
#include <vector>

namespace tessary::render::text {

// The widest line any picture shows, in points: wider than every canvas. Texts with a line limit are
// shaped only as far as such lines can reach.
inline constexpr double widestLine = 1024;

// How a text is set in the space it is offered.
struct TextLayoutRules {
    TextStyle style;               // controls face, size, line height and digit style
    std::optional<int> lineLimit;  // controls the most lines shown; none: as many as the text needs
    double minimumScaleFactor = 1; // controls how far the size may shrink before the text is truncated
    double ellipsisWidth = 0;      // the advance of "…" in ems, in the style's face
    friend bool operator==(const TextLayoutRules&, const TextLayoutRules&) = default;
};

// One line as set: a byte range of the text, then an ellipsis when the text was cut after it.
struct TextLine {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool ellipsis = false;
    double width = 0; // in points, at the set size
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

struct TextLayout {
    std::vector<TextLine> lines;
    double scale = 1;    // the factor applied to the style's size and line height
    geometry::Size size; // the widest line by the lines' height, in points
    bool cut = false;    // the text did not fit: its last line ends before it does (with an ellipsis, when
                         // the space had room for one)
    [[nodiscard]] bool truncated() const;
    // The characters shown on line `index`, with its ellipsis.
    [[nodiscard]] std::string lineText(const ShapedText& shaped, std::size_t index) const;
};

// Sets a text in the proposed space, as the toolkit does: lines break after spaces (inside a word only
// when the word alone is too wide); the lines are at most the line limit and as many as the proposed
// height holds (at least one); a text that would need more lines is first shrunk, by no more than the
// minimum scale factor, and only then cut after the last line that fits, with a trailing ellipsis.
// An absent proposal is the text's ideal size: one line per paragraph. A text of which only the start
// was shaped (ShapedText::complete false) is always cut, at the latest after its shaped start.
[[nodiscard]] TextLayout layoutText(const ShapedText& shaped, const TextLayoutRules& rules,
                                    geometry::ProposedSize proposal);

} // namespace tessary::render::text
