#include "render/draw/picture_parts.h"

#include "render/layout/box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessary::render::draw::parts {
namespace {

// How far the Always-On screen dims colours. The platform publishes no figure: ours.
constexpr double alwaysOnBrightness = 0.5;

// Up to two decimals, without trailing zeros: 160, 36.67.
std::string points(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string s(buffer);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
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
    return out;
}

void appendLockScreen(DrawList& out, const LockScreenContent& content, double top,
                      const display::DisplayEnvironment& display) {
    const display::Device& d = device(display.device);
    const geometry::Rect bounds{0, top, d.lockScreen.width, content.height};
    beginPanel(out,
               {ui::ShapeNode::Kind::roundedRectangle, bounds, d.lockScreen.cornerRadius,
                ui::RoundedCornerStyle::continuous},
               content.background);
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

void appendAligned(DrawList& out, const layout::Layout& layout, const geometry::Rect& slot,
                   ui::Alignment alignment, display::LayoutDirection direction) {
    const geometry::Size size = layout.size();
    auto horizontal = alignment.horizontal;
    if (direction == display::LayoutDirection::rightToLeft && horizontal != ui::HorizontalAlignment::center)
        horizontal = horizontal == ui::HorizontalAlignment::leading ? ui::HorizontalAlignment::trailing
                                                                    : ui::HorizontalAlignment::leading;
    const double x = horizontal == ui::HorizontalAlignment::leading ? slot.x
                     : horizontal == ui::HorizontalAlignment::trailing
                         ? slot.maxX() - size.width
                         : slot.x + (slot.width - size.width) / 2;
    const double y = alignment.vertical == ui::VerticalAlignment::top ? slot.y
                     : alignment.vertical == ui::VerticalAlignment::bottom
                         ? slot.maxY() - size.height
                         : slot.y + (slot.height - size.height) / 2;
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

void beginPanel(DrawList& out, const geometry::ShapeGeometry& shape, const display::Rgba& color) {
    out.push_back(DrawShape{shape, color, std::nullopt});
    out.push_back(BeginClip{shape});
}

double minimalWidth(const layout::Layout& content, const display::Device& device) {
    return std::clamp(content.size().width, device.island.minimalWidth, device.island.minimalMaxWidth);
}

void appendMinimal(DrawList& out, const layout::Layout& content, geometry::Point origin,
                   const display::Device& device, display::LayoutDirection direction) {
    const double width = minimalWidth(content, device);
    const double height = device.island.height;
    const geometry::Rect frame{origin.x, origin.y, width, height};
    const bool round = width <= height;
    beginPanel(out,
               {round ? ui::ShapeNode::Kind::circle : ui::ShapeNode::Kind::capsule, frame, 0,
                round ? ui::RoundedCornerStyle::circular : ui::RoundedCornerStyle::continuous},
               black);
    appendAligned(out, content, frame, ui::Alignment::center, direction);
    out.push_back(EndGroup{});
}

std::string heightWarning(std::string_view presentation, const display::Device& device, double asked) {
    return std::string(presentation) + " on the " + std::string(device.name) + "-pt phone needs "
           + points(asked) + " pt of height; the platform allows at most " + points(device.maxHeight)
           + ", so it is laid out again in " + points(device.maxHeight);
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
    constexpr double gain = 1.25;
    return {.matrix = {gain * 0.2126,
                       gain * 0.7152,
                       gain * 0.0722,
                       0,
                       0, //
                       0,
                       0,
                       0,
                       0,
                       0, //
                       0,
                       0,
                       0,
                       0,
                       0, //
                       0,
                       0,
                       0,
                       1,
                       0},
            .bounds = {0, 0, size.width, size.height}};
}

} // namespace tessary::render::draw::parts
