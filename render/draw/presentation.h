#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/display/display_environment.h"
#include "render/draw/draw_list.h"

#include <optional>

namespace tessary::render::draw {

// The three regions of an expanded Dynamic Island; an absent one is left empty.
struct ExpandedRegions {
    std::optional<ui::View> leading;  // at the top, on the leading side of the camera area
    std::optional<ui::View> trailing; // at the top, on the trailing side of the camera area
    std::optional<ui::View> bottom;   // full width, under the top row
};

// Every measure below comes from the display's device (render/display/device.h, docs/presentation-sizes.md).
// Leading and trailing follow the display's layout direction: right to left, the leading side is the
// right. With reduced luminance every picture is dimmed (Always-On).

// The lock-screen presentation: as wide as the device's lock screen, as tall as the content between the
// device's least and most height (content taller than the most is laid out again in it, with a
// warning), on a panel of the view's background tint, or without one the appearance's default
// background; the content is centred on the panel and clipped to it.
[[nodiscard]] Picture lockScreenPicture(const ui::View& view, foundation::Date at,
                                        const display::DisplayEnvironment& display = {});
// The expanded Dynamic Island: black, leading and trailing regions beside the camera area at the top,
// the bottom region under them across the full width; between the least and most height, content
// taller than the most laid out again in it, with a warning. With `only`, the island is laid out from
// every region but shows only that one, where it sits among the others.
[[nodiscard]] Picture expandedIslandPicture(const ExpandedRegions& regions, foundation::Date at,
                                            const display::DisplayEnvironment& display = {},
                                            std::optional<activity::Presentation> only = std::nullopt);
// The compact Dynamic Island: a black capsule, the leading piece on the leading side of the camera area
// and the trailing piece on the other. An absent piece leaves its side empty and takes no room; with
// `only`, the island keeps both pieces' room and shows only that piece.
[[nodiscard]] Picture compactIslandPicture(const std::optional<ui::View>& leading,
                                           const std::optional<ui::View>& trailing, foundation::Date at,
                                           const display::DisplayEnvironment& display = {},
                                           std::optional<activity::Presentation> only = std::nullopt);
// The minimal Dynamic Island: a black circle as tall as the island with the view centred in it, widened
// to a capsule for a wider view, up to the device's most minimal width.
[[nodiscard]] Picture minimalIslandPicture(const ui::View& view, foundation::Date at,
                                           const display::DisplayEnvironment& display = {});

// One presentation's view alone: an expanded region in an expanded island whose other regions are
// empty, a compact piece in a compact island whose other piece is empty.
[[nodiscard]] Picture presentationPicture(const ui::View& view, activity::Presentation presentation,
                                          foundation::Date at,
                                          const display::DisplayEnvironment& display = {});

} // namespace tessary::render::draw
