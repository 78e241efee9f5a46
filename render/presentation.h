#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/foundation/date.h"
#include "platform/ui/view.h"
#include "render/draw_list.h"

#include <optional>

namespace tessary::render {

// Where the platform shows an activity, in points (docs/presentation-sizes.md).
namespace presentation {
inline constexpr double lockScreenWidth = 360;
inline constexpr double lockScreenMaxHeight = 160;
inline constexpr double lockScreenCornerRadius = 24;
inline constexpr Rgba lockScreenDefaultPanel{0.11, 0.11, 0.12, 0.9}; // when a view sets no background tint

inline constexpr double islandHeight = 36.67;  // compact and minimal
inline constexpr double cameraAreaWidth = 126; // the middle of the compact island, and the expanded one's top
inline constexpr double compactContentWidth = 62; // the most a compact piece is offered
inline constexpr double compactOuterInset = 8;    // from the island's round end to a compact piece
inline constexpr double compactInnerInset = 6;    // from a compact piece to the camera area

inline constexpr double expandedWidth = 371;
inline constexpr double expandedMaxHeight = 160;
inline constexpr double expandedCornerRadius = 44;
inline constexpr double expandedSideInset = 18;
inline constexpr double expandedTopInset = 14;
inline constexpr double expandedBottomInset = 16;
inline constexpr double expandedRegionSpacing = 8; // between the top row and the bottom region
} // namespace presentation

// The three regions of an expanded Dynamic Island; an absent one is left empty.
struct ExpandedRegions {
    std::optional<ui::View> leading;  // at the top, left of the camera area
    std::optional<ui::View> trailing; // at the top, right of the camera area
    std::optional<ui::View> bottom;   // full width, under the top row
};

// The lock-screen presentation: 360 points wide, as tall as the content (at most 160), on a panel of the
// view's background tint with rounded corners; the content is clipped to the panel.
[[nodiscard]] Picture lockScreenPicture(const ui::View& view, foundation::Date at);
// The expanded Dynamic Island: black, 371 points wide, leading and trailing regions beside the camera
// area at the top, the bottom region under them across the full width.
[[nodiscard]] Picture expandedIslandPicture(const ExpandedRegions& regions, foundation::Date at);
// The compact Dynamic Island: a black capsule 36.67 points tall, the leading piece left of the camera
// area and the trailing piece right of it.
[[nodiscard]] Picture compactIslandPicture(const std::optional<ui::View>& leading,
                                           const std::optional<ui::View>& trailing, foundation::Date at);
// The minimal Dynamic Island: a black circle 36.67 points across with the view centred in it.
[[nodiscard]] Picture minimalIslandPicture(const ui::View& view, foundation::Date at);

// One presentation's view in its place: an expanded region in an expanded island whose other regions
// are empty, a compact piece in a compact island whose other piece is empty.
[[nodiscard]] Picture presentationPicture(const ui::View& view, activity::Presentation presentation,
                                          foundation::Date at);

} // namespace tessary::render
