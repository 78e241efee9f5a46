#include "render/draw/picture_parts.h"

#include "render/draw/fit_warnings.h"
#include "render/layout/box.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tessary::render::draw::parts {
namespace {

// How far the Always-On screen dims colours. The platform publishes no figure: ours.
constexpr double alwaysOnBrightness = 0.5;

geometry::ShapeGeometry lockScreenPanel(const display::Device& d, const geometry::Rect& bounds) {
    return {ui::ShapeNode::Kind::roundedRectangle, bounds, d.lockScreen.cornerRadius,
            ui::RoundedCornerStyle::continuous};
}

} // namespace

LockScreenContent lockScreenContent(const ui::View& view, foundation::Date at,
                                    const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    // The Always-On screen draws the lock screen as in the dark appearance.
    const display::Appearance appearance =
        display.luminanceReduced ? display::Appearance::dark : display.appearance;
    layout::ResolvedView resolved = resolveView(view, at, layout::rootEnvironment(display, appearance));
    const display::Rgba background = resolved.backgroundTint.value_or(
        appearance == display::Appearance::light ? display::Rgba{1, 1, 1, 1} : black);
    LockScreenContent out{.layout = layout::layout(resolved, {d.lockScreen.width, std::nullopt}),
                          .background = background,
                          .height = 0,
                          .warnings = {}};
    if (const double asked = out.layout.size().height; asked > d.maxHeight) {
        out.warnings.push_back(heightWarning("lockScreen", d, asked));
        out.layout = layout::layout(std::move(resolved), {d.lockScreen.width, d.maxHeight});
    }
    out.height = std::clamp(out.layout.size().height, d.minHeight, d.maxHeight);
    const geometry::Rect bounds{0, 0, d.lockScreen.width, out.height};
    std::ranges::move(fitWarnings(out.layout,
                                  {.presentation = "lockScreen",
                                   .origin = alignedOrigin(out.layout.size(), bounds, ui::Alignment::center,
                                                           display.layoutDirection),
                                   .visible = lockScreenPanel(d, bounds)},
                                  display),
                      std::back_inserter(out.warnings));
    return out;
}

void appendLockScreen(DrawList& out, const LockScreenContent& content, double top,
                      const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    const geometry::Rect bounds{0, top, d.lockScreen.width, content.height};
    beginPanel(out, lockScreenPanel(d, bounds), content.background);
    appendAligned(out, content.layout, bounds, ui::Alignment::center, display.layoutDirection);
    out.push_back(EndGroup{});
}

layout::Layout islandLayout(const ui::View& view, geometry::ProposedSize proposal, foundation::Date at,
                            const display::DisplayEnvironment& display) {
    return layout::layout(resolveView(view, at, layout::rootEnvironment(display, display::Appearance::dark)),
                          proposal);
}

double placedX(double x, double slotWidth, double width, display::LayoutDirection direction) {
    return direction == display::LayoutDirection::rightToLeft ? width - x - slotWidth : x;
}

void append(DrawList& to, DrawList&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

namespace {

// The side `alignment` names, seen in `direction`.
ui::HorizontalAlignment placedSide(ui::Alignment alignment, display::LayoutDirection direction) {
    auto horizontal = alignment.horizontal;
    if (direction == display::LayoutDirection::rightToLeft && horizontal != ui::HorizontalAlignment::center)
        horizontal = horizontal == ui::HorizontalAlignment::leading ? ui::HorizontalAlignment::trailing
                                                                    : ui::HorizontalAlignment::leading;
    return horizontal;
}

} // namespace

geometry::Point alignedOrigin(geometry::Size size, const geometry::Rect& slot, ui::Alignment alignment,
                              display::LayoutDirection direction) {
    const auto horizontal = placedSide(alignment, direction);
    const double x = horizontal == ui::HorizontalAlignment::leading ? slot.x
                     : horizontal == ui::HorizontalAlignment::trailing
                         ? slot.maxX() - size.width
                         : slot.x + (slot.width - size.width) / 2;
    const double y = alignment.vertical == ui::VerticalAlignment::top ? slot.y
                     : alignment.vertical == ui::VerticalAlignment::bottom
                         ? slot.maxY() - size.height
                         : slot.y + (slot.height - size.height) / 2;
    return {x, y};
}

void appendAligned(DrawList& out, const layout::Layout& layout, const geometry::Rect& slot,
                   ui::Alignment alignment, display::LayoutDirection direction) {
    const geometry::Size size = layout.size();
    const auto horizontal = placedSide(alignment, direction);
    const auto [x, y] = alignedOrigin(size, slot, alignment, direction);
    // Which point of the content stays put if its size changes (for timer texts set again by a page):
    // the one its alignment names in a slot of set length, the slot's origin in a slot that is the
    // content's own length and so grows with it.
    const auto grows = [](double slotLength, double length, double fraction) {
        return std::abs(slotLength - length) < 1e-9 ? 0.0 : fraction;
    };
    const geometry::Point rootGrows{
        grows(slot.width, size.width,
              horizontal == ui::HorizontalAlignment::leading    ? 0
              : horizontal == ui::HorizontalAlignment::trailing ? 1
                                                                : 0.5),
        grows(slot.height, size.height,
              alignment.vertical == ui::VerticalAlignment::top      ? 0
              : alignment.vertical == ui::VerticalAlignment::bottom ? 1
                                                                    : 0.5),
    };
    append(out, drawList(layout, {x, y}, rootGrows));
}

void appendShown(DrawList& out, std::vector<std::string>& warnings, const layout::Layout& layout,
                 const geometry::Rect& slot, ui::Alignment alignment,
                 const display::DisplayEnvironment& display, std::string_view presentation,
                 const geometry::ShapeGeometry& visible) {
    appendAligned(out, layout, slot, alignment, display.layoutDirection);
    std::ranges::move(
        fitWarnings(layout,
                    {.presentation = presentation,
                     .origin = alignedOrigin(layout.size(), slot, alignment, display.layoutDirection),
                     .visible = visible},
                    display),
        std::back_inserter(warnings));
}

void beginPanel(DrawList& out, const geometry::ShapeGeometry& shape, const display::Rgba& color) {
    out.push_back(DrawShape{shape, color, std::nullopt});
    out.push_back(BeginClip{shape});
}

double minimalWidth(const layout::Layout& content, const display::Device& device) {
    return std::clamp(content.size().width, device.island.minimalWidth, device.island.minimalMaxWidth);
}

void appendMinimal(DrawList& out, std::vector<std::string>& warnings, const layout::Layout& content,
                   geometry::Point origin, const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    const double width = minimalWidth(content, d);
    const double height = d.island.height;
    const geometry::Rect frame{origin.x, origin.y, width, height};
    const bool round = width <= height;
    const geometry::ShapeGeometry shape{
        round ? ui::ShapeNode::Kind::circle : ui::ShapeNode::Kind::capsule, frame, 0,
        round ? ui::RoundedCornerStyle::circular : ui::RoundedCornerStyle::continuous};
    beginPanel(out, shape, black);
    appendShown(out, warnings, content, frame, ui::Alignment::center, display, "minimal", shape);
    out.push_back(EndGroup{});
}

std::string heightWarning(std::string_view presentation, const display::Device& device, double asked) {
    return std::string(presentation) + " on the " + std::string(device.name) + "-pt phone needs "
           + warningNumber(asked) + " pt of height; the platform allows at most "
           + warningNumber(device.maxHeight) + ", so it is laid out again in "
           + warningNumber(device.maxHeight);
}

Picture finished(Picture picture, const display::DisplayEnvironment& display) {
    if (!display.luminanceReduced)
        return picture;
    DrawList commands;
    commands.reserve(picture.commands.size() + 2);
    commands.push_back(dimming(picture.size));
    append(commands, std::move(picture.commands));
    commands.push_back(EndGroup{});
    picture.commands = std::move(commands);
    return picture;
}

BeginColorMatrix dimming(geometry::Size size) {
    constexpr double k = alwaysOnBrightness;
    return {.matrix = {k, 0, 0, 0, 0, //
                       0, k, 0, 0, 0, //
                       0, 0, k, 0, 0, //
                       0, 0, 0, 1, 0},
            .bounds = {0, 0, size.width, size.height}};
}

BeginColorMatrix nightTint(geometry::Size size) {
    // The luminance of each colour (Rec. 709 weights) shown in red alone, raised by a quarter: white
    // becomes full red (5.25:1 against black, the most red can reach), the lock screen's secondary
    // text 3.7:1, the panel stays nearly black. Ours: the platform publishes no figure.
    constexpr double gain = 1.25, r = gain * 0.2126, g = gain * 0.7152, b = gain * 0.0722;
    return {.matrix = {r, g, b, 0, 0, //
                       0, 0, 0, 0, 0, //
                       0, 0, 0, 0, 0, //
                       0, 0, 0, 1, 0},
            .bounds = {0, 0, size.width, size.height}};
}

} // namespace tessary::render::draw::parts
