// The display environment: right-to-left layout, text sizes, appearance and the Always-On screen.
#include "components/app_icon_badge.h"
#include "platform/ui/text.h"
#include "platform/ui/view.h"
#include "render/draw/presentation.h"
#include "tests/render/frames.h"

namespace tessary::render::testing {
namespace {

using ui::Alignment;
using ui::Color;
using ui::EdgeSet;
using ui::Font;
using ui::HStack;
using ui::RoundedRectangle;
using ui::Text;
using ui::View;
using ui::VStack;

View box(double width, double height) {
    return RoundedRectangle(0).frame({.width = width, .height = height});
}

layout::Environment rightToLeft() {
    return layout::rootEnvironment({.layoutDirection = display::LayoutDirection::rightToLeft},
                                   display::Appearance::dark);
}

template <class T> std::vector<T> commandsOf(const draw::DrawList& list) {
    std::vector<T> out;
    for (const auto& c : list)
        if (const auto* t = std::get_if<T>(&c))
            out.push_back(*t);
    return out;
}

TEST(RightToLeftLayout, StacksRunFromTheRightAndLeadingEdgesSwapSides) {
    // Left to right: [pad 10][20][30] in an HStack, a VStack aligning a narrow box to its leading edge.
    const View view =
        HStack({.spacing = 0}, {box(20, 20), VStack({.alignment = ui::HorizontalAlignment::leading},
                                                    {box(30, 10), box(10, 10)})})
            .padding(EdgeSet::leading, 10);
    expectFrames(view, {200, 100},
                 {
                     {"padding", 0, {0, 0, 60, 20}},
                     {"HStack", 1, {0, 0, 50, 20}},
                     {"frame", 2, {30, 0, 20, 20}},
                     {"RoundedRectangle", 3, {30, 0, 20, 20}},
                     {"VStack", 2, {0, 0, 30, 20}},
                     {"frame", 3, {0, 0, 30, 10}},
                     {"RoundedRectangle", 4, {0, 0, 30, 10}},
                     {"frame", 3, {20, 10, 10, 10}},
                     {"RoundedRectangle", 4, {20, 10, 10, 10}},
                 },
                 rightToLeft());
}

TEST(RightToLeftLayout, FrameAndOverlayAlignmentsMirror) {
    const View view = box(10, 10)
                          .frame({.width = 50, .height = 30, .alignment = Alignment::topLeading})
                          .overlay(box(6, 6), Alignment::bottomTrailing);
    expectFrames(view, {200, 100},
                 {
                     {"overlay", 0, {0, 0, 50, 30}},
                     {"frame", 1, {0, 0, 50, 30}},
                     {"frame", 2, {40, 0, 10, 10}},
                     {"RoundedRectangle", 3, {40, 0, 10, 10}},
                     {"frame", 1, {0, 24, 6, 6}},
                     {"RoundedRectangle", 2, {0, 24, 6, 6}},
                 },
                 rightToLeft());
}

TEST(RightToLeftLayout, BadgeDotSitsAtTheLowerLeft) {
    const draw::Picture picture =
        draw::lockScreenPicture(View(components::AppIconBadge{46, Color::red, false}), moment,
                                {.layoutDirection = display::LayoutDirection::rightToLeft});
    const auto shapes = commandsOf<draw::DrawShape>(picture.commands);
    ASSERT_GE(shapes.size(), 4u);
    const geometry::Rect dot = shapes[shapes.size() - 2].geometry.rect;
    const geometry::Rect icon = commandsOf<draw::DrawImage>(picture.commands).at(0).frame;
    EXPECT_DOUBLE_EQ(dot.x, icon.x) << "at the icon's left edge";
    EXPECT_DOUBLE_EQ(dot.maxY(), icon.maxY()) << "at its bottom";
}

TEST(RightToLeftLayout, LeadingAlignedLinesSitOnTheRight) {
    const View view = Text::verbatim("one two three four five six").frame({.width = 120});
    const layout::Layout laid = layout::layout(view, {200, 200}, moment, rightToLeft());
    const auto texts = commandsOf<draw::DrawText>(draw::drawList(laid));
    ASSERT_GE(texts.size(), 2u);
    for (const draw::DrawText& line : texts) {
        EXPECT_EQ(line.anchorKind, draw::DrawText::Anchor::end);
        EXPECT_DOUBLE_EQ(line.anchor.x, laid.frames[1].maxX());
    }
}

TEST(RightToLeftIsland, LeadingRegionAndPieceSitRightOfTheCamera) {
    const display::DisplayEnvironment display{.layoutDirection = display::LayoutDirection::rightToLeft};
    const auto& island = device(display.device).island;
    const draw::Picture expanded =
        draw::expandedIslandPicture({.leading = box(30, 30), .trailing = box(40, 20)}, moment, display);
    const auto regions = commandsOf<draw::DrawShape>(expanded.commands);
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_DOUBLE_EQ(regions[1].geometry.rect.maxX(), island.expandedWidth - island.expandedSideInset);
    EXPECT_DOUBLE_EQ(regions[2].geometry.rect.x, island.expandedSideInset);

    const draw::Picture compact = draw::compactIslandPicture(box(20, 20), box(30, 16), moment, display);
    const auto pieces = commandsOf<draw::DrawShape>(compact.commands);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_DOUBLE_EQ(pieces[1].geometry.rect.maxX(), compact.size.width - island.compactOuterInset);
    EXPECT_DOUBLE_EQ(pieces[2].geometry.rect.x, island.compactOuterInset);
}

// The line height of each style the views use, at a few categories across the range.
TEST(TextSizes, EveryStyleTakesItsLineHeightAtTheCategory) {
    const std::vector<Font> fonts{Font::caption2,
                                  Font::caption,
                                  Font::subheadline,
                                  Font::headline,
                                  Font{},
                                  Font::system(Font::TextStyle::title3),
                                  Font::system(Font::TextStyle::title2)};
    const struct {
        display::ContentSizeCategory category;
        std::vector<double> lineHeights; // in the order of `fonts`
        std::vector<double> pointSizes;
    } cases[] = {
        {display::ContentSizeCategory::xSmall, {13, 13, 16, 19, 19, 22, 24}, {11, 11, 12, 14, 14, 17, 19}},
        {display::ContentSizeCategory::large, {13, 16, 20, 22, 22, 25, 28}, {11, 12, 15, 17, 17, 20, 22}},
        {display::ContentSizeCategory::xxxLarge, {22, 23, 28, 29, 29, 32, 34}, {17, 18, 21, 23, 23, 26, 28}},
        {display::ContentSizeCategory::accessibility3,
         {35, 39, 43, 48, 48, 51, 52},
         {29, 32, 36, 40, 40, 43, 44}},
        {display::ContentSizeCategory::accessibility5,
         {48, 51, 58, 62, 62, 65, 66},
         {40, 43, 49, 53, 53, 55, 56}},
    };
    for (const auto& c : cases) {
        const auto text = [&](std::size_t i) {
            return Text::verbatim("Ag").font(fonts[i]);
        };
        const layout::Environment env =
            layout::rootEnvironment({.textSize = c.category}, display::Appearance::dark);
        const layout::Layout laid = layout::layout(
            VStack({.spacing = 0}, {text(0), text(1), text(2), text(3), text(4), text(5), text(6)}),
            {1000, std::nullopt}, moment, env);
        const auto lines = commandsOf<draw::DrawText>(draw::drawList(laid));
        ASSERT_EQ(lines.size(), fonts.size());
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            EXPECT_DOUBLE_EQ(laid.frames[i + 1].height, c.lineHeights[i])
                << contentSizeCategoryName(c.category) << " style " << i;
            EXPECT_DOUBLE_EQ(lines[i].fontSize, c.pointSizes[i])
                << contentSizeCategoryName(c.category) << " style " << i;
        }
        EXPECT_EQ(lines[3].weight, text::FontWeight::semibold) << "headline is semibold at every size";
    }
}

TEST(TextSizes, LargerSizesShrinkThenCutWhereTheViewSaysSo) {
    const View line =
        Text::verbatim("Lecture notes of the week").font(Font::headline).lineLimit(1).minimumScaleFactor(0.8);
    // Wide enough at the default size, and for the xxxLarge size (23 pt against 17) shrunk to 0.85.
    const double width = textWidth("Lecture notes of the week", Font::headline) * 1.15;
    const auto set = [&](display::ContentSizeCategory category) {
        const layout::Layout laid =
            layout::layout(line, {width, std::nullopt}, moment,
                           layout::rootEnvironment({.textSize = category}, display::Appearance::dark));
        return laid.texts[0];
    };
    EXPECT_FALSE(set(display::ContentSizeCategory::large).truncated());
    const text::TextLayout xxxLarge = set(display::ContentSizeCategory::xxxLarge);
    EXPECT_LT(xxxLarge.scale, 1) << "shrunk first";
    EXPECT_FALSE(xxxLarge.truncated());
    const text::TextLayout ax5 = set(display::ContentSizeCategory::accessibility5);
    EXPECT_DOUBLE_EQ(ax5.scale, 0.8) << "no further than the view allows";
    EXPECT_TRUE(ax5.truncated());
}

TEST(Appearance, NamedColoursTakeTheAppearancesValues) {
    const auto bytes = [](int r, int g, int b) {
        return display::Rgba{r / 255.0, g / 255.0, b / 255.0, 1};
    };
    const struct {
        Color color;
        display::Rgba light, dark;
    } cases[] = {
        {Color::red, bytes(255, 59, 48), bytes(255, 69, 58)},
        {Color::orange, bytes(255, 149, 0), bytes(255, 159, 10)},
        {Color::green, bytes(52, 199, 89), bytes(48, 209, 88)},
        {Color::white, bytes(255, 255, 255), bytes(255, 255, 255)},
        {Color::sRGB(0.2, 0.4, 0.6), {0.2, 0.4, 0.6, 1}, {0.2, 0.4, 0.6, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve(c.color, display::Appearance::light), c.light);
        EXPECT_EQ(resolve(c.color, display::Appearance::dark), c.dark);
    }
    EXPECT_EQ(resolve(Color::red.opacity(0.5), display::Appearance::light).alpha, 0.5);
}

TEST(Appearance, LockScreenFollowsItAndTheIslandStaysDark) {
    const View untinted = Text::verbatim("Tea").foregroundStyle(Color::green).padding(EdgeSet::all, 16);
    const display::DisplayEnvironment light{.appearance = display::Appearance::light};
    const draw::Picture lock =
        draw::lockScreenPicture(VStack({}, {untinted, Text::verbatim("plain")}), moment, light);
    EXPECT_EQ(std::get<draw::DrawShape>(lock.commands.front()).color, (display::Rgba{1, 1, 1, 1}))
        << "solid white";
    const auto texts = commandsOf<draw::DrawText>(lock.commands);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].color, resolve(Color::green, display::Appearance::light));
    EXPECT_EQ(texts[1].color, (display::Rgba{0, 0, 0, 1})) << "the light appearance's label colour";
    EXPECT_EQ(std::get<draw::DrawShape>(draw::lockScreenPicture(untinted, moment).commands.front()).color,
              (display::Rgba{0, 0, 0, 1}))
        << "solid black in dark";

    const draw::Picture minimal =
        draw::minimalIslandPicture(Text::verbatim("T").foregroundStyle(Color::green), moment, light);
    EXPECT_EQ(std::get<draw::DrawShape>(minimal.commands.front()).color, (display::Rgba{0, 0, 0, 1}));
    const auto glyphs = commandsOf<draw::DrawText>(minimal.commands);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].color, resolve(Color::green, display::Appearance::dark));
}

TEST(AlwaysOn, DimsTheWholePictureDrawnDark) {
    const View view = Text::verbatim("Tea").foregroundStyle(Color::red).padding(EdgeSet::all, 16);
    const display::DisplayEnvironment alwaysOn{.appearance = display::Appearance::light,
                                               .luminanceReduced = true};
    const draw::Picture picture = draw::lockScreenPicture(view, moment, alwaysOn);
    const auto* dim = std::get_if<draw::BeginColorMatrix>(&picture.commands.front());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->bounds, (geometry::Rect{0, 0, picture.size.width, picture.size.height}));
    EXPECT_LT(dim->matrix[0], 1);
    EXPECT_EQ(dim->matrix[18], 1) << "alpha kept";
    EXPECT_TRUE(std::holds_alternative<draw::EndGroup>(picture.commands.back()));
    EXPECT_EQ(std::get<draw::DrawShape>(picture.commands[1]).color, (display::Rgba{0, 0, 0, 1}))
        << "dark, whatever was asked";
    EXPECT_EQ(commandsOf<draw::DrawText>(picture.commands)[0].color,
              resolve(Color::red, display::Appearance::dark));

    // Everything else is the picture drawn without the flag.
    draw::DrawList inner(picture.commands.begin() + 1, picture.commands.end() - 1);
    EXPECT_EQ(inner, draw::lockScreenPicture(view, moment).commands);
}

} // namespace
} // namespace tessary::render::testing
