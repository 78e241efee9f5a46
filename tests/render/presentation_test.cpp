#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "frames.h"
#include "platform/ui/text.h"
#include "render/presentation.h"

namespace tessary::render::testing {
namespace {

using ui::Color;
using ui::HStack;
using ui::infinity;
using ui::RoundedRectangle;
using ui::Text;
using ui::View;
using ui::VStack;
const Device& phone = device(DeviceClass::phone393);

View block(double width, double height, const Color& color = Color::red) {
    return RoundedRectangle(0).fill(color).frame({.width = width, .height = height});
}

template <class T> std::vector<T> commandsOf(const DrawList& list) {
    std::vector<T> out;
    for (const auto& c : list)
        if (const auto* t = std::get_if<T>(&c))
            out.push_back(*t);
    return out;
}

TEST(LockScreen, IsAsTallAsItsContentBetweenTheLimitsOnThePanelTint) {
    const Color tint = Color::sRGB(0.1, 0.1, 0.11);
    const Picture medium =
        lockScreenPicture(block(100, 60).padding(ui::EdgeSet::all, 16).activityBackgroundTint(tint), moment);
    EXPECT_EQ(medium.size, (Size{371, 92}));
    const auto panel = std::get<DrawShape>(medium.commands.front());
    EXPECT_EQ(panel.color, resolve(tint));
    EXPECT_EQ(panel.geometry.rect, (Rect{0, 0, 371, 92}));
    EXPECT_EQ(panel.geometry.style, ui::RoundedCornerStyle::continuous);
    EXPECT_EQ(std::get<BeginClip>(medium.commands[1]).shape, panel.geometry)
        << "content is clipped to the panel";
    EXPECT_TRUE(medium.warnings.empty());

    // Shorter content gets the least height and sits in its middle.
    const Picture short_ = lockScreenPicture(block(100, 40), moment);
    EXPECT_EQ(short_.size, (Size{371, 84}));
    EXPECT_EQ(commandsOf<DrawShape>(short_.commands)[1].geometry.rect, (Rect{135.5, 22, 100, 40}));

    // Taller content is laid out again in the most height, and the picture says so.
    const Picture tall = lockScreenPicture(
        VStack({}, {block(100, 120),
                    RoundedRectangle(0).frame({.minHeight = 20, .idealHeight = 120, .maxHeight = 120})}),
        moment);
    EXPECT_EQ(tall.size, (Size{371, 160}));
    EXPECT_EQ(commandsOf<DrawShape>(tall.commands)[2].geometry.rect.height, 40)
        << "the flexible block gives way";
    ASSERT_EQ(tall.warnings.size(), 1u);
    EXPECT_EQ(tall.warnings[0],
              "lockScreen on the 393-pt phone needs 240 pt of height; the platform allows at "
              "most 160, so it is laid out again in 160");
}

TEST(LockScreen, ActionColourIsTheDefaultForegroundUntilAStyleIsSetNearer) {
    const Color action = Color::sRGB(0.9, 0.8, 0.1);
    const Picture picture = lockScreenPicture(
        VStack({}, {Text::verbatim("default"), Text::verbatim("styled").foregroundStyle(Color::green)})
            .activityBackgroundTint(components::panelBackgroundColor())
            .activitySystemActionForegroundColor(action),
        moment);
    const auto texts = commandsOf<DrawText>(picture.commands);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, resolve(action));
    EXPECT_EQ(texts[1].color, resolve(Color::green));
}

TEST(ExpandedIsland, PlacesLeadingAndTrailingBesideTheCameraAndBottomUnderThem) {
    const Picture picture = expandedIslandPicture(
        {.leading = block(30, 30),
         .trailing = block(40, 20, Color::green),
         .bottom = RoundedRectangle(0).fill(Color::orange).frame({.height = 50, .maxWidth = infinity})},
        moment);
    const auto shapes = commandsOf<DrawShape>(picture.commands);
    ASSERT_EQ(shapes.size(), 4u); // the island, then the regions in order
    EXPECT_EQ(shapes[0].color, (Rgba{0, 0, 0, 1}));
    const double cameraLeft = (phone.island.expandedWidth - phone.island.cameraAreaWidth) / 2;
    const Rect leading = shapes[1].geometry.rect, trailing = shapes[2].geometry.rect,
               bottom = shapes[3].geometry.rect;
    EXPECT_EQ(leading, (Rect{phone.island.expandedSideInset, phone.island.expandedTopInset, 30, 30}));
    EXPECT_LE(leading.maxX(), cameraLeft);
    EXPECT_DOUBLE_EQ(trailing.maxX(), phone.island.expandedWidth - phone.island.expandedSideInset);
    EXPECT_GE(trailing.x, cameraLeft + phone.island.cameraAreaWidth);
    EXPECT_DOUBLE_EQ(trailing.y + trailing.height / 2, leading.y + leading.height / 2)
        << "centred in the top row";
    EXPECT_EQ(bottom, (Rect{phone.island.expandedSideInset,
                            phone.island.expandedTopInset + 30 + phone.island.expandedRegionSpacing,
                            phone.island.expandedWidth - 2 * phone.island.expandedSideInset, 50}));
    EXPECT_EQ(picture.size,
              (Size{phone.island.expandedWidth, bottom.maxY() + phone.island.expandedBottomInset}));
}

TEST(CompactIsland, PiecesSitEitherSideOfTheCameraArea) {
    const Picture both = compactIslandPicture(block(20, 20), block(30, 16, Color::green), moment);
    const auto shapes = commandsOf<DrawShape>(both.commands);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].geometry.kind, ui::ShapeNode::Kind::capsule);
    const double leadingWidth = phone.island.compactOuterInset + 20 + phone.island.compactInnerInset;
    EXPECT_EQ(both.size, (Size{leadingWidth + phone.island.cameraAreaWidth + phone.island.compactInnerInset
                                   + 30 + phone.island.compactOuterInset,
                               phone.island.height}));
    EXPECT_EQ(shapes[1].geometry.rect,
              (Rect{phone.island.compactOuterInset, (phone.island.height - 20) / 2, 20, 20}));
    EXPECT_DOUBLE_EQ(shapes[2].geometry.rect.x,
                     leadingWidth + phone.island.cameraAreaWidth + phone.island.compactInnerInset);

    // A piece that would fill is offered only the compact width; one piece alone leaves the other side empty.
    const Picture wide = presentationPicture(RoundedRectangle(0).frame({.maxWidth = infinity}),
                                             activity::Presentation::compactTrailing, moment);
    const auto wideShapes = commandsOf<DrawShape>(wide.commands);
    ASSERT_EQ(wideShapes.size(), 2u);
    EXPECT_DOUBLE_EQ(wideShapes[1].geometry.rect.width, phone.island.compactPieceWidth);
    EXPECT_DOUBLE_EQ(wideShapes[1].geometry.rect.x,
                     phone.island.cameraAreaWidth + phone.island.compactInnerInset);
}

TEST(MinimalIsland, CentresItsViewInACircle) {
    const Picture picture = minimalIslandPicture(block(14, 10), moment);
    EXPECT_EQ(picture.size, (Size{phone.island.height, phone.island.height}));
    const auto shapes = commandsOf<DrawShape>(picture.commands);
    EXPECT_EQ(shapes[0].geometry.kind, ui::ShapeNode::Kind::circle);
    EXPECT_EQ(shapes[1].geometry.rect,
              (Rect{(phone.island.height - 14) / 2, (phone.island.height - 10) / 2, 14, 10}));
}

// The badge as drawn: glow, clipped icon, rim, dot with its ring, back to front.
DrawList badgeCommands(double badgeSize, bool glowing) {
    const Layout laid =
        layout(View(components::AppIconBadge{badgeSize, Color::red, glowing}), {200, 200}, moment);
    EXPECT_EQ(laid.size(), (Size{badgeSize, badgeSize})) << "glow, rim and dot never change the badge's size";
    return drawList(laid);
}

TEST(BadgeDrawing, LayersGlowIconRimAndDotBackToFront) {
    const DrawList commands = badgeCommands(46, true);
    ASSERT_EQ(commands.size(), 11u);
    EXPECT_EQ(std::get<BeginOpacity>(commands[0]).opacity, 1);
    EXPECT_DOUBLE_EQ(std::get<BeginBlur>(commands[1]).radius, 46 * 0.28);
    const auto glow = std::get<DrawShape>(commands[2]);
    EXPECT_EQ(glow.geometry.rect, (Rect{0, 0, 46, 46}));
    EXPECT_EQ(glow.color, resolve(Color::red.opacity(0.35)));
    EXPECT_TRUE(std::holds_alternative<EndGroup>(commands[3]));
    EXPECT_TRUE(std::holds_alternative<EndGroup>(commands[4]));
    EXPECT_DOUBLE_EQ(std::get<BeginClip>(commands[5]).shape.cornerRadius, 46 * 0.235);
    EXPECT_EQ(std::get<DrawImage>(commands[6]).frame, (Rect{0, 0, 46, 46}));
    EXPECT_TRUE(std::holds_alternative<EndGroup>(commands[7]));
    const auto rim = std::get<DrawShape>(commands[8]);
    EXPECT_EQ(rim.strokeWidth, 0.5);
    EXPECT_EQ(rim.color, resolve(Color::white.opacity(0.18)));
    const auto dot = std::get<DrawShape>(commands[9]);
    EXPECT_EQ(dot.color, resolve(Color::red));
    EXPECT_NEAR(dot.geometry.rect.maxX(), 46, 1e-9);
    EXPECT_NEAR(dot.geometry.rect.maxY(), 46, 1e-9);
    EXPECT_NEAR(dot.geometry.rect.width, 13.8, 1e-9);
    const auto ring = std::get<DrawShape>(commands[10]);
    EXPECT_EQ(ring.geometry.rect, dot.geometry.rect);
    EXPECT_NEAR(*ring.strokeWidth, 2.484, 1e-9);
    EXPECT_EQ(ring.color, resolve(components::panelBackgroundColor()));
}

TEST(BadgeDrawing, NotGlowingChangesOnlyTheGlowsOpacity) {
    DrawList glowing = badgeCommands(34, true);
    const DrawList still = badgeCommands(34, false);
    EXPECT_EQ(std::get<BeginOpacity>(still[0]).opacity, 0);
    glowing[0] = BeginOpacity{0};
    EXPECT_EQ(glowing, still);
}

TEST(BadgeDrawing, SmallBadgeKeepsTheDotAtEightPoints) {
    const auto dot = std::get<DrawShape>(badgeCommands(20, false)[9]);
    EXPECT_EQ(dot.geometry.rect, (Rect{12, 12, 8, 8}));
    EXPECT_NEAR(*std::get<DrawShape>(badgeCommands(20, false)[10]).strokeWidth, 1.44, 1e-9);
}

} // namespace
} // namespace tessary::render::testing
