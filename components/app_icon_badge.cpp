#include "components/app_icon_badge.h"

#include "components/palette.h"
#include "platform/ui/text.h"

namespace tessary::components {

using ui::Alignment;
using ui::Circle;
using ui::Color;
using ui::RoundedCornerStyle;
using ui::RoundedRectangle;
using ui::View;

View AppIconBadge::body() const {
    const double radius = cornerRadius();
    const double dot = dotDiameter();
    // Layering from back to front: glow, clipped icon, rim, dot with its ring.
    return ui::Image::named("AppIconImage")
        .resizable()
        .interpolation(View::Interpolation::high)
        .frame({.width = size, .height = size, .alignment = Alignment::center})
        .clipShape(RoundedRectangle(radius, RoundedCornerStyle::continuous))
        .overlay(RoundedRectangle(radius, RoundedCornerStyle::continuous)
                     .strokeBorder(Color::white.opacity(0.18), 0.5),
                 Alignment::center)
        .background(
            Circle().fill(tint.opacity(0.35)).blur(glowBlurRadius(), false).opacity(glowing ? 1.0 : 0.0),
            Alignment::center)
        .overlay(Circle()
                     .fill(tint)
                     .frame({.width = dot, .height = dot, .alignment = Alignment::center})
                     .overlay(Circle().strokeBorder(panelBackgroundColor(), ringWidth()), Alignment::center),
                 Alignment::bottomTrailing);
}

ui::Fields AppIconBadge::fields() const {
    return {{"size", size}, {"tint", tint}, {"glowing", glowing}};
}

} // namespace tessary::components
