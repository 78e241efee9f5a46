// Pictures for each device, heights at the platform's limits, and the scenes of one or more activities.
#include "components/palette.h"
#include "platform/ui/text.h"
#include "platform/ui/view.h"
#include "render/draw/scene.h"
#include "render/svg/svg_writer.h"
#include "tests/render/frames.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::testing {
namespace {

using ui::Color;
using ui::RoundedRectangle;
using ui::View;
using ui::VStack;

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

std::vector<geometry::Rect> shapeRects(const draw::Picture& picture) {
    std::vector<geometry::Rect> out;
    for (const draw::DrawShape& shape : commandsOf<draw::DrawShape>(picture.commands))
        out.push_back(shape.geometry.rect);
    return out;
}

// An activity whose views are blocks of the given heights, told apart by colour.
draw::ShownActivity activity(const Color& color, std::optional<double> score, double startedAt,
                             double lockHeight = 90) {
    return {
        .lockScreen = block(200, lockHeight, color),
        .expanded = {.leading = block(30, 30, color),
                     .trailing = block(30, 30, color),
                     .bottom = block(100, 40, color)},
        .compactLeading = block(20, 20, color),
        .compactTrailing = block(24, 16, color),
        .minimal = block(14, 14, color),
        .relevanceScore = score,
        .startedAt = foundation::Date(startedAt),
    };
}

TEST(Devices, EveryMeasureComesFromTheChosenRow) {
    for (const display::Device& d : display::devices) {
        const display::DisplayEnvironment display{.device = d.deviceClass};
        EXPECT_EQ(draw::lockScreenPicture(block(100, 90), moment, display).size,
                  (geometry::Size{d.lockScreen.width, 90}));
        EXPECT_EQ(draw::expandedIslandPicture({.bottom = block(100, 90)}, moment, display).size.width,
                  d.island.expandedWidth);
        const draw::Picture wide = draw::compactIslandPicture(
            RoundedRectangle(0).frame({.maxWidth = ui::infinity}), std::nullopt, moment, display);
        EXPECT_DOUBLE_EQ(shapeRects(wide)[1].width, d.island.compactPieceWidth) << d.name;
        EXPECT_EQ(display::deviceClassNamed(d.name), d.deviceClass);
    }
    EXPECT_EQ(device(display::DeviceClass::phone430).island.compactPieceWidth, 62.33);
    EXPECT_EQ(device(display::DeviceClass::phone393).lockScreen.width, 371);
    EXPECT_FALSE(display::deviceClassNamed("390"));
}

TEST(Heights, ExpandedIslandTallerThanTheMostIsLaidOutAgainInIt) {
    const View flexible =
        RoundedRectangle(0).fill(Color::green).frame({.minHeight = 20, .idealHeight = 200, .maxHeight = 200});
    const draw::Picture picture =
        draw::expandedIslandPicture({.leading = block(30, 30), .bottom = flexible}, moment);
    const auto& island = device(display::DeviceClass::phone393).island;
    EXPECT_EQ(picture.size.height, 160);
    const geometry::Rect bottom = shapeRects(picture)[2];
    EXPECT_DOUBLE_EQ(bottom.y, island.expandedTopInset + 30 + island.expandedRegionSpacing);
    EXPECT_DOUBLE_EQ(bottom.maxY(), 160 - island.expandedBottomInset) << "fits inside the insets";
    ASSERT_EQ(picture.warnings.size(), 1u);
    EXPECT_EQ(picture.warnings[0],
              "expanded on the 393-pt phone needs 268 pt of height; the platform allows at "
              "most 160, so it is laid out again in 160");
    EXPECT_EQ(draw::expandedIslandPicture({.leading = block(30, 30)}, moment).size.height, 84)
        << "the least height";
}

TEST(Heights, RegionsAndPiecesDrawnAloneSitWhereTheyDoInTheWhole) {
    const draw::ShownActivity one = activity(Color::red, std::nullopt, 0);
    const draw::Picture whole = scenePicture({&one, 1}, draw::Scene::expanded, moment);
    const draw::Picture bottom = scenePicture({&one, 1}, draw::Scene::expandedBottom, moment);
    EXPECT_EQ(bottom.size, whole.size);
    ASSERT_EQ(shapeRects(bottom).size(), 2u) << "the island and the bottom region only";
    EXPECT_EQ(shapeRects(bottom)[1], shapeRects(whole)[3]);

    const draw::Picture compact = scenePicture({&one, 1}, draw::Scene::compact, moment);
    const draw::Picture trailing = scenePicture({&one, 1}, draw::Scene::compactTrailing, moment);
    EXPECT_EQ(trailing.size, compact.size) << "the leading piece's room is kept";
    ASSERT_EQ(shapeRects(trailing).size(), 2u);
    EXPECT_EQ(shapeRects(trailing)[1], shapeRects(compact)[2]);
}

TEST(Minimal, WidensForAWiderViewUpToTheMost) {
    const auto& island = device(display::DeviceClass::phone393).island;
    const struct {
        double viewWidth, pictureWidth;
        ui::ShapeNode::Kind kind;
    } cases[] = {
        {14, island.minimalWidth, ui::ShapeNode::Kind::circle},
        {42, 42, ui::ShapeNode::Kind::capsule},
        {60, island.minimalMaxWidth, ui::ShapeNode::Kind::capsule},
    };
    for (const auto& c : cases) {
        const draw::Picture picture = draw::minimalIslandPicture(
            RoundedRectangle(0).frame({.width = c.viewWidth, .height = 10}), moment);
        EXPECT_EQ(picture.size, (geometry::Size{c.pictureWidth, island.height})) << c.viewWidth;
        EXPECT_EQ(commandsOf<draw::DrawShape>(picture.commands)[0].geometry.kind, c.kind) << c.viewWidth;
    }
}

TEST(SeveralActivities, OrderedByScoreThenByStart) {
    const std::vector<draw::ShownActivity> activities{
        activity(Color::red, std::nullopt, 10),  // 0
        activity(Color::green, 50, 30),          // 1
        activity(Color::orange, 50, 20),         // 2
        activity(Color::white, std::nullopt, 5), // 3
        activity(Color::red, 80, 40),            // 4
    };
    std::vector<std::size_t> order;
    for (const draw::ShownActivity* a : byRelevance(activities))
        order.push_back(static_cast<std::size_t>(a - activities.data()));
    EXPECT_EQ(order, (std::vector<std::size_t>{4, 2, 1, 3, 0}));
}

TEST(SeveralActivities, LockScreenStacksThemAMarginApart) {
    const std::vector<draw::ShownActivity> activities{activity(Color::red, std::nullopt, 10, 90),
                                                      activity(Color::green, 1, 20, 100)};
    const draw::Picture picture = scenePicture(activities, draw::Scene::lockScreen, moment);
    const double margin = device(display::DeviceClass::phone393).lockScreen.margin;
    EXPECT_EQ(picture.size, (geometry::Size{371, 100 + margin + 90}));
    const auto shapes = commandsOf<draw::DrawShape>(picture.commands);
    ASSERT_EQ(shapes.size(), 4u); // panel, block, panel, block
    EXPECT_EQ(shapes[0].geometry.rect, (geometry::Rect{0, 0, 371, 100}));
    EXPECT_EQ(shapes[1].color, display::resolve(Color::green)) << "the scored one on top";
    EXPECT_EQ(shapes[2].geometry.rect, (geometry::Rect{0, 100 + margin, 371, 90}));
}

TEST(SeveralActivities, IslandShowsOneCompactOrTwoMinimal) {
    const auto& island = device(display::DeviceClass::phone393).island;
    const std::vector<draw::ShownActivity> activities{activity(Color::red, std::nullopt, 10),
                                                      activity(Color::green, std::nullopt, 5)};
    const draw::Picture one = scenePicture({activities.data(), 1}, draw::Scene::island, moment);
    EXPECT_EQ(one.commands, scenePicture({activities.data(), 1}, draw::Scene::compact, moment).commands);

    const draw::Picture two = scenePicture(activities, draw::Scene::island, moment);
    const double attached = island.minimalWidth + island.cameraAreaWidth;
    EXPECT_EQ(two.size,
              (geometry::Size{attached + island.detachedSpacing + island.minimalWidth, island.height}));
    const auto shapes = commandsOf<draw::DrawShape>(two.commands);
    ASSERT_EQ(shapes.size(), 4u); // island, first minimal, detached circle, second minimal
    EXPECT_EQ(shapes[0].geometry.rect, (geometry::Rect{0, 0, attached, island.height}));
    EXPECT_EQ(shapes[1].color, display::resolve(Color::green)) << "the first started is attached";
    EXPECT_DOUBLE_EQ(shapes[1].geometry.rect.x, (island.minimalWidth - 14) / 2);
    EXPECT_EQ(shapes[2].geometry.kind, ui::ShapeNode::Kind::circle);
    EXPECT_DOUBLE_EQ(shapes[2].geometry.rect.x, attached + island.detachedSpacing);

    const draw::Picture mirrored = scenePicture(activities, draw::Scene::island, moment,
                                                {.layoutDirection = display::LayoutDirection::rightToLeft});
    EXPECT_DOUBLE_EQ(commandsOf<draw::DrawShape>(mirrored.commands)[0].geometry.rect.maxX(), two.size.width)
        << "right to left, the island is on the right";
}

TEST(OtherDevices, WatchAndCarPlayShowTheCompactPiecesOnTheirCards) {
    const draw::ShownActivity one = activity(Color::red, std::nullopt, 0);
    for (const display::Device& d : display::devices) {
        for (const auto& [scene, card] :
             {std::pair{draw::Scene::watch, d.watch}, std::pair{draw::Scene::carPlay, d.carPlay}}) {
            const draw::Picture picture = scenePicture({&one, 1}, scene, moment, {.device = d.deviceClass});
            EXPECT_EQ(picture.size, card.size) << sceneName(scene);
            const auto rects = shapeRects(picture);
            ASSERT_EQ(rects.size(), 3u);
            EXPECT_EQ(rects[1], (geometry::Rect{card.padding, (card.size.height - 20) / 2, 20, 20}))
                << sceneName(scene);
            EXPECT_DOUBLE_EQ(rects[2].maxX(), card.size.width - card.padding) << sceneName(scene);

            // Right to left, seen in a mirror: the leading piece at the right edge, the trailing at the left.
            const auto mirrored = shapeRects(scenePicture(
                {&one, 1}, scene, moment,
                {.device = d.deviceClass, .layoutDirection = display::LayoutDirection::rightToLeft}));
            ASSERT_EQ(mirrored.size(), 3u);
            EXPECT_EQ(mirrored[1], (geometry::Rect{card.size.width - card.padding - 20, rects[1].y, 20, 20}))
                << sceneName(scene);
            EXPECT_EQ(mirrored[2],
                      (geometry::Rect{card.padding, rects[2].y, rects[2].width, rects[2].height}))
                << sceneName(scene);
        }
    }
}

// A compact trailing piece whose time is centred in a wider frame, as the extension's are: the time, not
// its frame, stands the card's padding from the trailing edge, as the badge does from the leading one.
TEST(OtherDevices, CardsInsetTheTrailingPieceAsTheLeadingOne) {
    draw::ShownActivity one = activity(Color::red, std::nullopt, 0);
    one.compactTrailing = ui::Text::verbatim("5:30")
                              .font(ui::Font::caption)
                              .frame({.maxWidth = 54, .alignment = ui::Alignment::center});
    for (const display::Device& d : display::devices) {
        for (const auto& [scene, card] :
             {std::pair{draw::Scene::watch, d.watch}, std::pair{draw::Scene::carPlay, d.carPlay}}) {
            for (const auto direction :
                 {display::LayoutDirection::leftToRight, display::LayoutDirection::rightToLeft}) {
                SCOPED_TRACE(std::string(sceneName(scene)) + " " + std::string(d.name) + " "
                             + std::string(display::layoutDirectionName(direction)));
                const draw::Picture picture = scenePicture(
                    {&one, 1}, scene, moment, {.device = d.deviceClass, .layoutDirection = direction});
                const geometry::Rect badge = shapeRects(picture)[1];
                const auto texts = commandsOf<draw::DrawText>(picture.commands);
                ASSERT_EQ(texts.size(), 1u);
                const geometry::Rect time = texts[0].box;
                const bool leftToRight = direction == display::LayoutDirection::leftToRight;
                EXPECT_DOUBLE_EQ(leftToRight ? badge.x : card.size.width - badge.maxX(), card.padding);
                EXPECT_NEAR(leftToRight ? card.size.width - time.maxX() : time.x, card.padding, 1e-9);
            }
        }
    }
}

TEST(OtherDevices, StandByScalesTheLockScreenAcrossALandscapeScreen) {
    const draw::ShownActivity one = activity(Color::red, std::nullopt, 0, 90);
    const display::Device& d = device(display::DeviceClass::phone393);
    const draw::Picture picture = scenePicture({&one, 1}, draw::Scene::standBy, moment);
    EXPECT_EQ(picture.size, (geometry::Size{852, 393}));
    const auto shapes = commandsOf<draw::DrawShape>(picture.commands);
    EXPECT_EQ(shapes[0].geometry.rect, (geometry::Rect{0, 0, 852, 393}))
        << "the background across the screen";
    EXPECT_EQ(shapes[0].color, (display::Rgba{0, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(shapes[1].geometry.rect.y, d.standBy.topInset) << "the minimal presentation at the top";
    const auto transform = commandsOf<draw::BeginTransform>(picture.commands);
    ASSERT_EQ(transform.size(), 1u);
    EXPECT_EQ(transform[0].scale, 2);
    EXPECT_DOUBLE_EQ(transform[0].origin.x, (852 - 2 * 371) / 2.0);

    const draw::Picture night =
        scenePicture({&one, 1}, draw::Scene::standBy, moment, {.luminanceReduced = true});
    const auto matrices = commandsOf<draw::BeginColorMatrix>(night.commands);
    ASSERT_EQ(matrices.size(), 1u) << "tinted red, and not dimmed as well";
    EXPECT_EQ(matrices[0].matrix[5] + matrices[0].matrix[6] + matrices[0].matrix[7], 0) << "no green left";
    const std::string svg = svg::writeSvg(night);
    EXPECT_NE(svg.find("<g transform=\"translate(55 "), std::string::npos);
    EXPECT_NE(svg.find("scale(2)"), std::string::npos);
    EXPECT_NE(svg.find("<feColorMatrix type=\"matrix\" values=\"0.266 0.894 0.09 0 0 0 0 0 0 0"),
              std::string::npos);
}

// The contrast against black of a colour that every colour matrix of the picture has changed (the
// innermost first), by the relative luminance of WCAG 2.
double contrastAgainstBlack(const draw::Picture& picture, display::Rgba color) {
    const auto matrices = commandsOf<draw::BeginColorMatrix>(picture.commands);
    for (auto it = matrices.rbegin(); it != matrices.rend(); ++it) {
        const auto& m = it->matrix;
        const double in[4] = {color.red, color.green, color.blue, color.alpha};
        double out[4];
        for (int r = 0; r < 4; ++r)
            out[r] = std::clamp(m[5 * r] * in[0] + m[5 * r + 1] * in[1] + m[5 * r + 2] * in[2]
                                    + m[5 * r + 3] * in[3] + m[5 * r + 4],
                                0.0, 1.0);
        color = {out[0], out[1], out[2], out[3]};
    }
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
    return (luminance + 0.05) / 0.05;
}

TEST(OtherDevices, StandByNightModeIsRedAndReadable) {
    const draw::ShownActivity one = activity(Color::red, std::nullopt, 0, 90);
    const draw::Picture night =
        scenePicture({&one, 1}, draw::Scene::standBy, moment, {.luminanceReduced = true});
    // The lock screen's colours as StandBy shows them: on the panel, white (the time, the title) and the
    // secondary text (white at 62 %, laid over the panel).
    const display::Rgba panel = display::resolve(components::panelBackgroundColor());
    const double secondary = 0.62 + 0.38 * panel.red;
    const struct {
        const char* name;
        display::Rgba color;
        double least, most;
    } cases[] = {
        {"the time", {1, 1, 1, 1}, 4.5, 99},
        {"secondary text (22 pt or more at twice the size)", {secondary, secondary, secondary, 1}, 3, 99},
        {"the panel stays dark", panel, 1, 1.1},
    };
    for (const auto& c : cases) {
        const double contrast = contrastAgainstBlack(night, c.color);
        EXPECT_GE(contrast, c.least) << c.name;
        EXPECT_LE(contrast, c.most) << c.name;
    }
}

TEST(Scenes, NamesRoundTripAndNoActivitiesDrawNothing) {
    for (const draw::Scene scene : draw::allScenes)
        EXPECT_EQ(draw::sceneNamed(sceneName(scene)), scene);
    EXPECT_FALSE(draw::sceneNamed("all"));
    const draw::Picture empty = scenePicture({}, draw::Scene::lockScreen, moment);
    EXPECT_TRUE(empty.commands.empty());
}

} // namespace
} // namespace tessary::render::testing
