#pragma once

#include "render/geometry/geometry.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessary::render::display {

// The classes of phone a picture can be drawn for, named by their screen's width in points.
enum class DeviceClass { phone393, phone430 };

// Every measure a picture takes from the phone it is drawn for, in points. The platform's published
// figures and our own choices are told apart, with their sources, in docs/presentation-sizes.md.
struct Device {
    DeviceClass deviceClass;
    std::string_view name; // "393" or "430", as --device names it
    geometry::Size screen; // the screen in portrait

    struct Island {
        double height;            // controls the compact and minimal island's height
        double compactPieceWidth; // controls the most each compact piece is offered
        double minimalWidth;      // controls the least width of the minimal presentation
        double minimalMaxWidth;   // controls the most width the minimal presentation is offered
        double cameraAreaWidth;   // controls the middle of the compact island and the expanded one's top
        double compactOuterInset; // controls the gap from the island's round end to a compact piece
        double compactInnerInset; // controls the gap from a compact piece to the camera area
        double detachedSpacing;   // controls the gap between the island and a detached minimal presentation
        double expandedWidth;     // controls the expanded island's width
        double expandedCornerRadius;  // controls the expanded island's corners
        double expandedSideInset;     // controls the inset of the regions from the island's sides
        double expandedTopInset;      // controls the inset of the top row from the island's top
        double expandedBottomInset;   // controls the inset of the content from the island's bottom
        double expandedRegionSpacing; // controls the gap between the top row and the bottom region
    } island;

    struct LockScreen {
        double width;        // controls the lock-screen presentation's width
        double margin;       // controls the gap between stacked presentations and around them
        double cornerRadius; // controls the panel's corners
    } lockScreen;

    double minHeight; // controls the least height of the lock screen and the expanded island
    double maxHeight; // controls the most height of the lock screen and the expanded island

    // A card of another device that shows the compact pieces side by side.
    struct Card {
        geometry::Size size; // controls the card's size
        double cornerRadius; // controls its corners
        double padding;      // controls the inset of the pieces from its edges
    };
    Card watch;   // the watch's Smart Stack
    Card carPlay; // CarPlay's dashboard

    struct StandBy {
        double scale;    // controls how much larger the lock-screen presentation is drawn
        double topInset; // controls the gap above the minimal presentation
    } standBy;
};

inline constexpr std::array<Device, 2> devices{{
    {
        .deviceClass = DeviceClass::phone393,
        .name = "393",
        .screen = {393, 852},
        .island = {.height = 36.67,
                   .compactPieceWidth = 52.33,
                   .minimalWidth = 36.67,
                   .minimalMaxWidth = 45,
                   .cameraAreaWidth = 126,
                   .compactOuterInset = 8,
                   .compactInnerInset = 6,
                   .detachedSpacing = 6,
                   .expandedWidth = 371,
                   .expandedCornerRadius = 44,
                   .expandedSideInset = 18,
                   .expandedTopInset = 14,
                   .expandedBottomInset = 16,
                   .expandedRegionSpacing = 8},
        .lockScreen = {.width = 371, .margin = 14, .cornerRadius = 24},
        .minHeight = 84,
        .maxHeight = 160,
        .watch = {.size = {152, 69.5}, .cornerRadius = 20, .padding = 8},
        .carPlay = {.size = {240, 78}, .cornerRadius = 12, .padding = 10},
        .standBy = {.scale = 2, .topInset = 14},
    },
    {
        .deviceClass = DeviceClass::phone430,
        .name = "430",
        .screen = {430, 932},
        .island = {.height = 36.67,
                   .compactPieceWidth = 62.33,
                   .minimalWidth = 36.67,
                   .minimalMaxWidth = 45,
                   .cameraAreaWidth = 126,
                   .compactOuterInset = 8,
                   .compactInnerInset = 6,
                   .detachedSpacing = 6,
                   .expandedWidth = 408,
                   .expandedCornerRadius = 44,
                   .expandedSideInset = 18,
                   .expandedTopInset = 14,
                   .expandedBottomInset = 16,
                   .expandedRegionSpacing = 8},
        .lockScreen = {.width = 408, .margin = 14, .cornerRadius = 24},
        .minHeight = 84,
        .maxHeight = 160,
        .watch = {.size = {191, 81.5}, .cornerRadius = 24, .padding = 9},
        .carPlay = {.size = {240, 100}, .cornerRadius = 12, .padding = 10},
        .standBy = {.scale = 2, .topInset = 14},
    },
}};

// The row of a device class.
[[nodiscard]] inline const Device& device(DeviceClass deviceClass) {
    for (const Device& d : devices)
        if (d.deviceClass == deviceClass)
            return d;
    return devices.front();
}

// "393" or "430".
[[nodiscard]] inline std::optional<DeviceClass> deviceClassNamed(std::string_view name) {
    for (const Device& d : devices)
        if (d.name == name)
            return d.deviceClass;
    return std::nullopt;
}

} // namespace tessary::render::display
