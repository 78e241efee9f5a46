#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/box.h"
#include "render/geometry.h"
#include "render/text_layout.h"

#include <string>
#include <vector>

namespace tessary::render {

// A view laid out in the platform's manner: a parent proposes a size, the child chooses its own, and
// the parent places it. Stacks size their least flexible children first and share what is left among
// the others; frames, padding, fixedSize, overlay and background follow the toolkit's rules.
struct Layout {
    ResolvedView view;
    std::vector<Rect> frames; // the frame of every box, indexed like view.boxes; the root's at the origin
    std::vector<TextLayout> texts; // the lines of every text box, indexed like view.boxes (empty elsewhere)

    [[nodiscard]] Size size() const { return frames.empty() ? Size{} : frames.front().size(); }
};

// The size the view chooses for `proposal`.
[[nodiscard]] Size sizeThatFits(const ResolvedView& view, ProposedSize proposal);

// Lays the view out: the root takes the size it chooses for `proposal` and sits at the origin.
[[nodiscard]] Layout layout(ResolvedView view, ProposedSize proposal);
[[nodiscard]] Layout layout(const ui::View& view, ProposedSize proposal, foundation::Date at,
                            const Environment& environment = {});

// One box of a layout, for listings and tests: its name, its depth in the tree and its frame.
struct BoxFrame {
    std::string name;
    int depth = 0;
    Rect frame;
    friend bool operator==(const BoxFrame&, const BoxFrame&) = default;
};
// Every box in depth-first order, each with its frame.
[[nodiscard]] std::vector<BoxFrame> boxFrames(const Layout& layout);

} // namespace tessary::render
