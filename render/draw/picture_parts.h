#pragma once

// Pieces that the presentations and the scenes of several activities build their pictures from.

#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/display/display_environment.h"
#include "render/draw/draw_list.h"
#include "render/layout/layout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::render::draw::parts {

inline constexpr display::Rgba black{0, 0, 0, 1};

// The lock-screen presentation's content before it is put on its panel.
struct LockScreenContent {
    layout::Layout layout;
    display::Rgba background; // the view's background tint, or the appearance's default background
    double height;            // the panel's height: the content's, between the device's least and most
    std::vector<std::string> warnings; // its height's, and what of it the panel does not show
};
[[nodiscard]] LockScreenContent lockScreenContent(const ui::View& view, foundation::Date at,
                                                  const display::DisplayEnvironment& display);

// The lock-screen panel with its content, `top` points down the picture.
void appendLockScreen(DrawList& out, const LockScreenContent& content, double top,
                      const display::DisplayEnvironment& display);

// The view laid out in the dark island's environment.
[[nodiscard]] layout::Layout islandLayout(const ui::View& view, geometry::ProposedSize proposal,
                                          foundation::Date at, const display::DisplayEnvironment& display);

// The x of a slot given as if the layout ran left to right: right to left, it is seen in a mirror
// `width` wide.
[[nodiscard]] double placedX(double x, double slotWidth, double width, display::LayoutDirection direction);

void append(DrawList& to, DrawList&& from);
// Where a layout of `size` drawn into `slot` (already placed), aligned there as `alignment` says, has its
// origin; leading follows `direction`.
[[nodiscard]] geometry::Point alignedOrigin(geometry::Size size, const geometry::Rect& slot,
                                            ui::Alignment alignment, display::LayoutDirection direction);
// Draws `layout` into `slot` (already placed), aligned there as `alignment` says; leading follows
// `direction`.
void appendAligned(DrawList& out, const layout::Layout& layout, const geometry::Rect& slot,
                   ui::Alignment alignment, display::LayoutDirection direction);
// Draws `layout` as appendAligned does, in the shape `visible` of the picture, adding to `warnings` what
// of the view does not show there (render/draw/fit_warnings.h), named `presentation`.
void appendShown(DrawList& out, std::vector<std::string>& warnings, const layout::Layout& layout,
                 const geometry::Rect& slot, ui::Alignment alignment,
                 const display::DisplayEnvironment& display, std::string_view presentation,
                 const geometry::ShapeGeometry& visible);
// A backdrop shape with everything drawn after it clipped to it; close with EndGroup.
void beginPanel(DrawList& out, const geometry::ShapeGeometry& shape, const display::Rgba& color);

// The minimal presentation's width for its content: the island's height, widened for a wider view up
// to the device's most.
[[nodiscard]] double minimalWidth(const layout::Layout& content, const display::Device& device);
// A minimal presentation in its black shape at `origin`, adding to `warnings` what of it does not show.
void appendMinimal(DrawList& out, std::vector<std::string>& warnings, const layout::Layout& content,
                   geometry::Point origin, const display::DisplayEnvironment& display);

// "lockScreen on the 393-pt phone needs 212 pt of height; …": the warning for a presentation taller
// than the platform allows.
[[nodiscard]] std::string heightWarning(std::string_view presentation, const display::Device& device,
                                        double asked);

// The picture as the display shows it: dimmed when luminance is reduced.
[[nodiscard]] Picture finished(Picture picture, const display::DisplayEnvironment& display);
// The matrix that dims colours on the Always-On screen.
[[nodiscard]] BeginColorMatrix dimming(geometry::Size size);
// The matrix that draws everything in shades of red (StandBy's night mode).
[[nodiscard]] BeginColorMatrix nightTint(geometry::Size size);

} // namespace tessary::render::draw::parts
