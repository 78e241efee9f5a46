#pragma once

#include "platform/ui/view_nodes.h"
#include "render/geometry/geometry.h"
#include "render/layout/layout.h"
#include "render/text/font_face.h"
#include "render/text/text_layout.h"
#include "render/text/timer_advances.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::render::layout {

// How the layout set a text, with what a page needs to set it again with other characters exactly as
// the layout would (a ticking timer text): the same rules, the same space offered, the same advances,
// and the point of its frame that stays put in the picture when the text's size changes.
struct TextSetting {
    text::TextLayoutRules rules;    // face, size, line height, digit style, line limit, minimum scale factor
    geometry::ProposedSize offered; // the space the layout offered the text
    geometry::Rect frame;           // the frame the text took, in the picture
    geometry::Point grows; // the point of the frame that stays put, as fractions of its width and height
    ui::TextAlignment alignment;    // where lines sit within the frame
    text::FontMetrics metrics;      // the ones the lines were placed by, in ems
    text::TimerAdvances characters; // as the layout measured them, in the face and digit style of `rules`
    friend bool operator==(const TextSetting&, const TextSetting&) = default;
};

// The setting of the text box `index` of `layout`, drawn at `origin` with its lines on the `alignment`
// side. `rootGrows` is the point of the layout's root that stays put where it is placed when its size
// changes (fractions as in Placement, in the picture: right to left, 0 is still the left side).
[[nodiscard]] TextSetting textSetting(const Layout& layout, BoxIndex index, geometry::Point origin,
                                      geometry::Point rootGrows, ui::TextAlignment alignment);

} // namespace tessary::render::layout
