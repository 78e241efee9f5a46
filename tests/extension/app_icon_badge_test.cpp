#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "view_search.h"

#include <gtest/gtest.h>

namespace tessary::testing {
namespace {

using components::AppIconBadge;
using ui::Color;
using ui::View;
namespace modifier = ui::modifier;

// The view a modifier wraps.
View contentOf(const View& view) {
    return std::get<ui::ModifiedNode>(view.node().value).content;
}

// The badge's body taken apart: the image with its modifiers, and the views they place.
struct BadgeParts {
    View body;
    Peeled outer;
    View dotView;
    View glowView;
    View rimView;
    Peeled dot;
    Peeled glow;
    Peeled rim;
    Peeled ring;

    explicit BadgeParts(const AppIconBadge& badge)
        : body(badge.body()), outer(peel(body)),
          dotView(std::get<modifier::Overlay>(*outer.modifiers.at(0)).overlay),
          glowView(std::get<modifier::Background>(*outer.modifiers.at(1)).background),
          rimView(std::get<modifier::Overlay>(*outer.modifiers.at(2)).overlay), dot(peel(dotView)),
          glow(peel(glowView)), rim(peel(rimView)), ring(peel(dot.first<modifier::Overlay>().overlay)) {}
};

TEST(AppIconBadge, ModifiersWrapTheImageInOrder) {
    const BadgeParts parts(AppIconBadge{.size = 46, .tint = Color::orange, .glowing = true});
    EXPECT_EQ(parts.outer.names(),
              (std::vector<std::string_view>{"overlay", "background", "overlay", "clipShape", "frame",
                                             "interpolation", "resizable"}));
    const auto& image = std::get<ui::ImageNode>(parts.outer.core->value);
    EXPECT_EQ(std::get<ui::ImageNode::Named>(image.source).name, "AppIconImage");
    EXPECT_EQ(parts.outer.first<modifier::Interpolation>().quality, View::Interpolation::high);
    EXPECT_EQ(std::get<modifier::Overlay>(*parts.outer.modifiers[0]).alignment,
              ui::Alignment::bottomTrailing);
    EXPECT_EQ(std::get<modifier::Background>(*parts.outer.modifiers[1]).alignment, ui::Alignment::center);
    EXPECT_EQ(std::get<modifier::Overlay>(*parts.outer.modifiers[2]).alignment, ui::Alignment::center);

    EXPECT_EQ(parts.glow.names(), (std::vector<std::string_view>{"opacity", "blur", "fill"}));
    EXPECT_EQ(std::get<ui::ShapeNode>(parts.glow.core->value).kind, ui::ShapeNode::Kind::circle);
    EXPECT_FALSE(parts.glow.first<modifier::Blur>().opaque);
    EXPECT_EQ(parts.rim.names(), (std::vector<std::string_view>{"strokeBorder"}));
    EXPECT_EQ(parts.dot.names(), (std::vector<std::string_view>{"overlay", "frame", "fill"}));
    EXPECT_EQ(std::get<ui::ShapeNode>(parts.dot.core->value).kind, ui::ShapeNode::Kind::circle);
    EXPECT_EQ(parts.ring.names(), (std::vector<std::string_view>{"strokeBorder"}));
    EXPECT_EQ(std::get<ui::ShapeNode>(parts.ring.core->value).kind, ui::ShapeNode::Kind::circle);
}

struct MeasureRow {
    double size;
    double cornerRadius;
    double blurRadius;
    double dotDiameter;
    double ringWidth;
};

// The sizes the presentations use, and both sides of the dot's 8-point floor (80/3 points).
const MeasureRow measureRows[] = {
    {46, 10.81, 12.88, 13.8, 2.484}, {34, 7.99, 9.52, 10.2, 1.836}, {20, 4.7, 5.6, 8, 1.44},
    {26, 6.11, 7.28, 8, 1.44},       {30, 7.05, 8.4, 9, 1.62},
};

TEST(AppIconBadge, MeasuresFollowTheSizeInTheTree) {
    for (const auto& row : measureRows) {
        SCOPED_TRACE(row.size);
        const BadgeParts parts(AppIconBadge{.size = row.size, .tint = Color::green, .glowing = true});

        const auto& frame = parts.outer.first<modifier::Frame>();
        EXPECT_EQ(frame, (View::FrameArguments{.width = row.size, .height = row.size}));
        const auto& clip =
            std::get<ui::ShapeNode>(parts.outer.first<modifier::ClipShape>().shape.node().value);
        EXPECT_EQ(clip.kind, ui::ShapeNode::Kind::roundedRectangle);
        EXPECT_EQ(clip.style, ui::RoundedCornerStyle::continuous);
        EXPECT_NEAR(clip.cornerRadius, row.cornerRadius, 1e-9);
        EXPECT_EQ(std::get<ui::ShapeNode>(parts.rim.core->value), clip);
        EXPECT_EQ(parts.rim.first<modifier::StrokeBorder>().lineWidth, 0.5);

        EXPECT_NEAR(parts.glow.first<modifier::Blur>().radius, row.blurRadius, 1e-9);

        const auto& dotFrame = parts.dot.first<modifier::Frame>();
        ASSERT_TRUE(dotFrame.width && dotFrame.height);
        EXPECT_NEAR(*dotFrame.width, row.dotDiameter, 1e-9);
        EXPECT_EQ(dotFrame.height, dotFrame.width);
        EXPECT_EQ(dotFrame.alignment, ui::Alignment::center);
        EXPECT_NEAR(parts.ring.first<modifier::StrokeBorder>().lineWidth, row.ringWidth, 1e-9);
    }
}

TEST(AppIconBadge, ColoursOfDotGlowRimAndRing) {
    const Color tints[] = {Color::sRGB(1.0, 0.27, 0.23, 1.0), Color::orange, Color::sRGBWhite(0.72, 1.0)};
    for (const auto& tint : tints) {
        const BadgeParts parts(AppIconBadge{.size = 46, .tint = tint, .glowing = true});
        EXPECT_EQ(parts.dot.first<modifier::Fill>().color, tint);
        EXPECT_EQ(parts.glow.first<modifier::Fill>().color, tint.opacity(0.35));
        EXPECT_EQ(parts.rim.first<modifier::StrokeBorder>().color, Color::white.opacity(0.18));
        EXPECT_EQ(parts.ring.first<modifier::StrokeBorder>().color, components::panelBackgroundColor());
    }
    EXPECT_EQ(components::panelBackgroundColor(), Color::sRGB(0.10, 0.10, 0.11, 1.0));
}

TEST(AppIconBadge, GlowingOnlySetsTheGlowOpacity) {
    const BadgeParts lit(AppIconBadge{.size = 34, .tint = Color::green, .glowing = true});
    const BadgeParts dark(AppIconBadge{.size = 34, .tint = Color::green, .glowing = false});
    EXPECT_EQ(lit.glow.first<modifier::Opacity>().value, 1.0);
    EXPECT_EQ(dark.glow.first<modifier::Opacity>().value, 0.0);

    // Everything else is the same: the blurred circle, the dot, and the clipped icon with its rim.
    EXPECT_EQ(contentOf(lit.glowView), contentOf(dark.glowView));
    EXPECT_EQ(lit.dotView, dark.dotView);
    EXPECT_EQ(contentOf(contentOf(lit.body)), contentOf(contentOf(dark.body)));
}

} // namespace
} // namespace tessary::testing
