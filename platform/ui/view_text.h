#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/view.h"

#include <optional>
#include <string>

namespace tessary::ui {

// The indented text form of a view tree, for people: one node per line, two spaces per level, its
// arguments inline. A node's modifiers follow it one level deeper, innermost first and marked by a
// leading dot, each with its own view argument (overlay, background, clip shape) beneath it; then come
// its children, or an app view's body, or a button's label.
//   HStack(alignment: center, spacing: 13)
//     .padding(horizontal, 16)
//     AppIconBadge(size: 46, tint: sRGB(1, 0.27, 0.23, 1), glowing: true)
//       ...
// With `at`, every timer text is followed by what it shows at that moment, e.g. "5:00". App view fields
// that are records or other nested objects show as {…}; the tree beneath is always complete.
[[nodiscard]] std::string viewText(const View& view, std::optional<foundation::Date> at = std::nullopt);

} // namespace tessary::ui
