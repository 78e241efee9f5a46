#pragma once

#include "platform/ui/color.h"
#include "platform/ui/view.h"

#include <algorithm>
#include <string_view>

namespace tessary::components {

// The app's icon as both activities show it: the asset "AppIconImage" cut to a rounded square with a
// faint light rim, a dot of the tint at its lower trailing corner and, on request, a soft glow of the
// tint behind it. Every measure derives from `size`; the badge's layout size is the icon frame alone.
struct AppIconBadge {
    static constexpr std::string_view viewName = "AppIconBadge";

    double size;    // controls the edge length of the square icon, in points
    ui::Color tint; // controls the colour of the dot and of the glow
    bool glowing;   // controls whether the glow is visible (it is always in the tree)

    [[nodiscard]] double cornerRadius() const { return size * 0.235; }
    [[nodiscard]] double glowBlurRadius() const { return size * 0.28; }
    [[nodiscard]] double dotDiameter() const { return std::max(size * 0.3, 8.0); }
    [[nodiscard]] double ringWidth() const { return dotDiameter() * 0.18; }

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::components
