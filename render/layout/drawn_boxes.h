#pragma once

#include "render/geometry/geometry.h"
#include "render/layout/layout.h"

#include <optional>
#include <vector>

namespace tessary::render::layout {

// The boxes of a layout that draw something, depth first in drawing order: texts with characters,
// symbols and images the renderer has, and shapes whose colour shows. What lies under an opacity of zero
// draws nothing and is left out.
[[nodiscard]] std::vector<BoxIndex> drawnBoxes(const Layout& layout);

// The smallest rectangle that holds the frames of the drawn boxes, in the layout's coordinates; none
// when nothing is drawn. A frame that holds a smaller piece of content centred in it (a text in a wide
// frame) may leave room inside its bounds that this leaves out.
[[nodiscard]] std::optional<geometry::Rect> drawnBounds(const Layout& layout);

} // namespace tessary::render::layout
