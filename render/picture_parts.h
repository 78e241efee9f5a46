#pragma once

// Pieces that the presentations and the scenes of several activities build their pictures from.

#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/display_environment.h"
#include "render/draw_list.h"
#include "render/layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::render::parts {

inline constexpr Rgba black{0, 0, 0, 1};

// The lock-screen presentation's content before it is put on its panel.
struct LockScreenContent {
    Layout layout;
    Rgba background; // the view's background tint, or the appearance's default background
    double height;   // the panel's height: the content's, between the device's least and most
    std::vector<std::string> warnings;
};
[[nodiscard]] LockScreenContent lockScreenContent(const ui::View& view, foundation::Date at,
                                                  const DisplayEnvironment& display);

// The lock-screen panel with its content, `top` points down the picture.
void appendLockScreen(DrawList& out, const LockScreenContent& content, double top,
                      const DisplayEnvironment& display);

// The view laid out in the dark island's environment.
[[nodiscard]] Layout islandLayout(const ui::View& view, ProposedSize proposal, foundation::Date at,
                                  const DisplayEnvironment& display);

// The x of a slot given as if the layout ran left to right: right to left, it is seen in a mirror
// `width` wide.
[[nodiscard]] double placedX(double x, double slotWidth, double width, LayoutDirection direction);

void append(DrawList& to, DrawList&& from);
// Draws `layout` into `slot` (already placed), aligned there as `alignment` says; leading follows
// `direction`.
void appendAligned(DrawList& out, const Layout& layout, const Rect& slot, ui::Alignment alignment,
                   LayoutDirection direction);
// A backdrop shape with everything drawn after it clipped to it; close with EndGroup.
void beginPanel(DrawList& out, const ShapeGeometry& shape, const Rgba& color);

// The minimal presentation's width for its content: the island's height, widened for a wider view up
// to the device's most.
[[nodiscard]] double minimalWidth(const Layout& content, const Device& device);
// A minimal presentation in its black shape at `origin`.
void appendMinimal(DrawList& out, const Layout& content, Point origin, const Device& device,
                   LayoutDirection direction);

// "lockScreen on the 393-pt phone needs 212 pt of height; …": the warning for a presentation taller
// than the platform allows.
[[nodiscard]] std::string heightWarning(std::string_view presentation, const Device& device, double asked);

// The picture as the display shows it: dimmed when luminance is reduced.
[[nodiscard]] Picture finished(Picture picture, const DisplayEnvironment& display);
// The matrix that dims colours on the Always-On screen.
[[nodiscard]] BeginColorMatrix dimming(Size size);
// The matrix that draws everything in shades of red (StandBy's night mode).
[[nodiscard]] BeginColorMatrix nightTint(Size size);

} // namespace tessary::render::parts
