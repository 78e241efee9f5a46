#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/geometry/geometry.h"
#include "render/layout/box.h"
#include "render/text/text_layout.h"

#include <string>
#include <vector>

namespace tessary::render::layout {

// A view laid out in the platform's manner: a parent proposes a size, the child chooses its own, and
// the parent places it. Stacks size their least flexible children first and share what is left among
// the others; frames, padding, fixedSize, overlay and background follow the toolkit's rules.
// How a box came to its frame: the size its parent offered it, and how the frame would follow a change of
// the box's own size with everything else the same (a ticking timer text that gains a digit). Along each
// axis the frame stays put at the fraction `fixed + elastic * root` of its length (0 leading or top,
// 1/2 centre, 1 trailing or bottom), where `root` is that fraction for the layout's root, which only
// whoever places the root knows. A parent whose length follows its child's moves with it, one whose
// length is set keeps the child at its alignment; a stack is taken to grow with its child. The offer is
// the one made while the parent was sized (not when it placed the child in the size the child chose),
// and it is worked out only for the boxes that hold a timer text: elsewhere it is left unset.
struct Placement {
    geometry::ProposedSize offered;
    geometry::Point fixed;
    geometry::Point elastic{1, 1};
    friend bool operator==(const Placement&, const Placement&) = default;
};

struct Layout {
    ResolvedView view;
    std::vector<geometry::Rect>
        frames; // the frame of every box, indexed like view.boxes; the root's at the origin
    std::vector<text::TextLayout>
        texts; // the lines of every text box, indexed like view.boxes (empty elsewhere)
    std::vector<Placement> placements; // how every box came to its frame, indexed like view.boxes

    [[nodiscard]] geometry::Size size() const {
        return frames.empty() ? geometry::Size{} : frames.front().size();
    }
};

// The size the view chooses for `proposal`.
[[nodiscard]] geometry::Size sizeThatFits(const ResolvedView& view, geometry::ProposedSize proposal);

// Lays the view out: the root takes the size it chooses for `proposal` and sits at the origin.
[[nodiscard]] Layout layout(ResolvedView view, geometry::ProposedSize proposal);
// Texts are measured by `measurer`: the system measurer draws with the installed fonts, a fixed-advance
// one (render/text/fixed_advance_measurer.h) lays out without any.
[[nodiscard]] Layout layout(const ui::View& view, geometry::ProposedSize proposal, foundation::Date at,
                            const Environment& environment = {},
                            const text::TextMeasurer& measurer = text::systemTextMeasurer());

// One box of a layout, for listings and tests: its name, its depth in the tree and its frame.
struct BoxFrame {
    std::string name;
    int depth = 0;
    geometry::Rect frame;
    friend bool operator==(const BoxFrame&, const BoxFrame&) = default;
};
// Every box in depth-first order, each with its frame.
[[nodiscard]] std::vector<BoxFrame> boxFrames(const Layout& layout);

} // namespace tessary::render::layout
