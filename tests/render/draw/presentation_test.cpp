#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "platform/ui/text.h"
#include "render/draw/presentation.h"
#include "tests/render/frames.h"

namespace tessary::render::testing {
namespace {

using ui::Color;
using ui::HStack;
using ui::infinity;
using ui::RoundedRectangle;
using ui::Text;
using ui::View;
using ui::VStack;
const display::Device& phone = device(display::DeviceClass::phone393);

View block(double width, double height, const Color& color = Color::red) {
    return RoundedRectangle(0).fill(color).frame({.width = width, .height = height});
}

template <class T> std::vector<T> commandsOf(const draw::DrawList& list) {
    std::vector<T> out;
    for (const auto& c : list)
        if (const auto* t = std::get_if<T>(&c))
            out.push_back(*t);
    return out;
}

TEST(LockScreen, IsAsTallAsItsContentBetweenTheLimitsOnThePanelTint) {
    const Color tint = Color::sRGB(0.1, 0.1, 0.11);
    const draw::Picture medium = draw::lockScreenPicture(
        block(100, 60).padding(ui::EdgeSet::all, 16).activityBackgroundTint(tint), moment);
    EXPECT_EQ(medium.size, (geometry::Size{371, 92}));
    const auto panel = std::get<draw::DrawShape>(medium.commands.front());
    EXPECT_EQ(panel.color, display::resolve(tint));
    EXPECT_EQ(panel.geometry.rect, (geometry::Rect{0, 0, 371, 92}));
    EXPECT_EQ(panel.geometry.style, ui::RoundedCornerStyle::continuous);
    EXPECT_EQ(std::get<draw::BeginClip>(medium.commands[1]).shape, panel.geometry)
        << "content is clipped to the panel";
    EXPECT_TRUE(medium.warnings.empty());

    // Shorter content gets the least height and sits in its middle.
    const draw::Picture short_ = draw::lockScreenPicture(block(100, 40), moment);
    EXPECT_EQ(short_.size, (geometry::Size{371, 84}));
    EXPECT_EQ(commandsOf<draw::DrawShape>(short_.commands)[1].geometry.rect,
              (geometry::Rect{135.5, 22, 100, 40}));

    // Taller content is laid out again in the most height, and the picture says so.
    const draw::Picture tall = draw::lockScreenPicture(
        VStack({}, {block(100, 120),
                    RoundedRectangle(0).frame({.minHeight = 20, .idealHeight = 120, .maxHeight = 120})}),
        moment);
    EXPECT_EQ(tall.size, (geometry::Size{371, 160}));
    EXPECT_EQ(commandsOf<draw::DrawShape>(tall.commands)[2].geometry.rect.height, 40)
        << "the flexible block gives way";
    ASSERT_EQ(tall.warnings.size(), 1u);
    EXPECT_EQ(tall.warnings[0],
              "lockScreen on the 393-pt phone needs 240 pt of height; the platform allows at "
              "most 160, so it is laid out again in 160");
}

TEST(LockScreen, ActionColourIsTheDefaultForegroundUntilAStyleIsSetNearer) {
    const Color action = Color::sRGB(0.9, 0.8, 0.1);
    const draw::Picture picture = draw::lockScreenPicture(
        VStack({}, {Text::verbatim("default"), Text::verbatim("styled").foregroundStyle(Color::green)})
            .activityBackgroundTint(components::panelBackgroundColor())
            .activitySystemActionForegroundColor(action),
        moment);
    const auto texts = commandsOf<draw::DrawText>(picture.commands);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, display::resolve(action));
    EXPECT_EQ(texts[1].color, display::resolve(Color::green));
}

TEST(ExpandedIsland, PlacesLeadingAndTrailingBesideTheCameraAndBottomUnderThem) {
    const draw::Picture picture = draw::expandedIslandPicture(
        {.leading = block(30, 30),
         .trailing = block(40, 20, Color::green),
         .bottom = RoundedRectangle(0).fill(Color::orange).frame({.height = 50, .maxWidth = infinity})},
        moment);
    const auto shapes = commandsOf<draw::DrawShape>(picture.commands);
    ASSERT_EQ(shapes.size(), 4u); // the island, then the regions in order
    EXPECT_EQ(shapes[0].color, (display::Rgba{0, 0, 0, 1}));
    const double cameraLeft = (phone.island.expandedWidth - phone.island.cameraAreaWidth) / 2;
    const geometry::Rect leading = shapes[1].geometry.rect, trailing = shapes[2].geometry.rect,
                         bottom = shapes[3].geometry.rect;
    EXPECT_EQ(leading,
              (geometry::Rect{phone.island.expandedSideInset, phone.island.expandedTopInset, 30, 30}));
    EXPECT_LE(leading.maxX(), cameraLeft);
    EXPECT_DOUBLE_EQ(trailing.maxX(), phone.island.expandedWidth - phone.island.expandedSideInset);
    EXPECT_GE(trailing.x, cameraLeft + phone.island.cameraAreaWidth);
    EXPECT_DOUBLE_EQ(trailing.y + trailing.height / 2, leading.y + leading.height / 2)
        << "centred in the top row";
    EXPECT_EQ(bottom, (geometry::Rect{phone.island.expandedSideInset,
                                      phone.island.expandedTopInset + 30 + phone.island.expandedRegionSpacing,
                                      phone.island.expandedWidth - 2 * phone.island.expandedSideInset, 50}));
    EXPECT_EQ(picture.size,
              (geometry::Size{phone.island.expandedWidth, bottom.maxY() + phone.island.expandedBottomInset}));
}

TEST(CompactIsland, PiecesSitEitherSideOfTheCameraArea) {
    const draw::Picture both = draw::compactIslandPicture(block(20, 20), block(30, 16, Color::green), moment);
    const auto shapes = commandsOf<draw::DrawShape>(both.commands);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].geometry.kind, ui::ShapeNode::Kind::capsule);
    const double leadingWidth = phone.island.compactOuterInset + 20 + phone.island.compactInnerInset;
    EXPECT_EQ(both.size,
              (geometry::Size{leadingWidth + phone.island.cameraAreaWidth + phone.island.compactInnerInset
                                  + 30 + phone.island.compactOuterInset,
                              phone.island.height}));
    EXPECT_EQ(shapes[1].geometry.rect,
              (geometry::Rect{phone.island.compactOuterInset, (phone.island.height - 20) / 2, 20, 20}));
    EXPECT_DOUBLE_EQ(shapes[2].geometry.rect.x,
                     leadingWidth + phone.island.cameraAreaWidth + phone.island.compactInnerInset);

    // A piece that would fill is offered only the compact width; one piece alone leaves the other side empty.
    const draw::Picture wide = draw::presentationPicture(RoundedRectangle(0).frame({.maxWidth = infinity}),
                                                         activity::Presentation::compactTrailing, moment);
    const auto wideShapes = commandsOf<draw::DrawShape>(wide.commands);
    ASSERT_EQ(wideShapes.size(), 2u);
    EXPECT_DOUBLE_EQ(wideShapes[1].geometry.rect.width, phone.island.compactPieceWidth);
    EXPECT_DOUBLE_EQ(wideShapes[1].geometry.rect.x,
                     phone.island.cameraAreaWidth + phone.island.compactInnerInset);
}

TEST(MinimalIsland, CentresItsViewInACircle) {
    const draw::Picture picture = draw::minimalIslandPicture(block(14, 10), moment);
    EXPECT_EQ(picture.size, (geometry::Size{phone.island.height, phone.island.height}));
    const auto shapes = commandsOf<draw::DrawShape>(picture.commands);
    EXPECT_EQ(shapes[0].geometry.kind, ui::ShapeNode::Kind::circle);
    EXPECT_EQ(shapes[1].geometry.rect,
              (geometry::Rect{(phone.island.height - 14) / 2, (phone.island.height - 10) / 2, 14, 10}));
}

// The badge as drawn: glow, clipped icon, rim, dot with its ring, back to front.
draw::DrawList badgeCommands(double badgeSize, bool glowing) {
    const layout::Layout laid =
        layout::layout(View(components::AppIconBadge{badgeSize, Color::red, glowing}), {200, 200}, moment);
    EXPECT_EQ(laid.size(), (geometry::Size{badgeSize, badgeSize}))
        << "glow, rim and dot never change the badge's size";
    return draw::drawList(laid);
}

TEST(BadgeDrawing, LayersGlowIconRimAndDotBackToFront) {
    const draw::DrawList commands = badgeCommands(46, true);
    ASSERT_EQ(commands.size(), 11u);
    EXPECT_EQ(std::get<draw::BeginOpacity>(commands[0]).opacity, 1);
    EXPECT_DOUBLE_EQ(std::get<draw::BeginBlur>(commands[1]).radius, 46 * 0.28);
    const auto glow = std::get<draw::DrawShape>(commands[2]);
    EXPECT_EQ(glow.geometry.rect, (geometry::Rect{0, 0, 46, 46}));
    EXPECT_EQ(glow.color, display::resolve(Color::red.opacity(0.35)));
    EXPECT_TRUE(std::holds_alternative<draw::EndGroup>(commands[3]));
    EXPECT_TRUE(std::holds_alternative<draw::EndGroup>(commands[4]));
    EXPECT_DOUBLE_EQ(std::get<draw::BeginClip>(commands[5]).shape.cornerRadius, 46 * 0.235);
    EXPECT_EQ(std::get<draw::DrawImage>(commands[6]).frame, (geometry::Rect{0, 0, 46, 46}));
    EXPECT_TRUE(std::holds_alternative<draw::EndGroup>(commands[7]));
    const auto rim = std::get<draw::DrawShape>(commands[8]);
    EXPECT_EQ(rim.strokeWidth, 0.5);
    EXPECT_EQ(rim.color, display::resolve(Color::white.opacity(0.18)));
    const auto dot = std::get<draw::DrawShape>(commands[9]);
    EXPECT_EQ(dot.color, display::resolve(Color::red));
    EXPECT_NEAR(dot.geometry.rect.maxX(), 46, 1e-9);
    EXPECT_NEAR(dot.geometry.rect.maxY(), 46, 1e-9);
    EXPECT_NEAR(dot.geometry.rect.width, 13.8, 1e-9);
    const auto ring = std::get<draw::DrawShape>(commands[10]);
    EXPECT_EQ(ring.geometry.rect, dot.geometry.rect);
    EXPECT_NEAR(*ring.strokeWidth, 2.484, 1e-9);
    EXPECT_EQ(ring.color, display::resolve(components::panelBackgroundColor()));
}

TEST(BadgeDrawing, NotGlowingChangesOnlyTheGlowsOpacity) {
    draw::DrawList glowing = badgeCommands(34, true);
    const draw::DrawList still = badgeCommands(34, false);
    EXPECT_EQ(std::get<draw::BeginOpacity>(still[0]).opacity, 0);
    glowing[0] = draw::BeginOpacity{0};
    EXPECT_EQ(glowing, still);
}

TEST(BadgeDrawing, SmallBadgeKeepsTheDotAtEightPoints) {
    const auto dot = std::get<draw::DrawShape>(badgeCommands(20, false)[9]);
    EXPECT_EQ(dot.geometry.rect, (geometry::Rect{12, 12, 8, 8}));
    EXPECT_NEAR(*std::get<draw::DrawShape>(badgeCommands(20, false)[10]).strokeWidth, 1.44, 1e-9);
}

} // namespace
} // namespace tessary::render::testing
