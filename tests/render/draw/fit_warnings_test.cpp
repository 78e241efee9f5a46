// What a presentation does not show as its view asks: texts cut, shrunk to their least and still cut, or
// clipped, symbols and images clipped or outside, each said once with the presentation and the settings;
// and glyphs clipped to their box in the picture.
#include "platform/ui/text.h"
#include "platform/ui/view.h"
#include "render/draw/presentation.h"
#include "render/draw/scene.h"
#include "render/png/png_writer.h"
#include "render/svg/svg_writer.h"
#include "tests/render/frames.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::testing {
namespace {

using activity::Presentation;
using ui::Font;
using ui::RoundedRectangle;
using ui::Text;
using ui::View;

View block(double width, double height) {
    return RoundedRectangle(0).fill(ui::Color::red).frame({.width = width, .height = height});
}

std::vector<draw::DrawText> textsOf(const draw::Picture& picture) {
    std::vector<draw::DrawText> out;
    for (const auto& command : picture.commands)
        if (const auto* text = std::get_if<draw::DrawText>(&command))
            out.push_back(*text);
    return out;
}

const std::string lockScreenLarge = "lockScreen at text size large on the 393-pt phone: ";

TEST(FitWarnings, NameWhatDoesNotShowWhereAndAtWhichSettings) {
    const display::DisplayEnvironment accessibility3{.textSize =
                                                         display::ContentSizeCategory::accessibility3};
    const display::DisplayEnvironment rightToLeft{.layoutDirection = display::LayoutDirection::rightToLeft};
    const auto shownOf = [](const draw::Picture& picture) {
        const auto texts = textsOf(picture);
        return texts.empty() ? std::string() : texts.front().text;
    };
    const struct {
        const char* name;
        std::function<draw::Picture()> picture;
        // The warning expected, up to "%" where the picture's first line goes in; empty: none.
        std::string warning;
    } cases[] = {
        {"a text that fits says nothing",
         [] {
             return draw::lockScreenPicture(
                 ui::HStack({},
                            {ui::Image::named("AppIconImage").resizable().frame({.width = 46, .height = 46}),
                             Text::verbatim("Lecture notes").font(Font::headline).lineLimit(1)}),
                 moment);
         },
         ""},
        {"a text cut with an ellipsis",
         [] {
             return draw::presentationPicture(Text::verbatim("A long title for a compact piece").lineLimit(1),
                                              Presentation::compactTrailing, moment);
         },
         "compactTrailing at text size large on the 393-pt phone: the text \"A long title for a compact "
         "piece\" is cut to \"%\""},
        {"shrunk to its minimum scale factor and still cut",
         [] {
             return draw::lockScreenPicture(Text::verbatim("Lecture notes about everything")
                                                .lineLimit(1)
                                                .minimumScaleFactor(0.5)
                                                .frame({.width = 60}),
                                            moment);
         },
         lockScreenLarge
             + "the text \"Lecture notes about everything\" is shrunk to its minimum scale factor, 0.5, and "
               "still cut to \"%\""},
        {"a symbol the minimal presentation clips, at the text size that makes it large",
         [&] {
             return draw::minimalIslandPicture(
                 ui::Image::system("waveform").font(Font::system(Font::TextStyle::title2)), moment,
                 accessibility3);
         },
         "minimal at text size accessibility3 on the 393-pt phone: the symbol \"waveform\" is clipped at the "
         "edge of the presentation"},
        {"a text pushed out of the expanded island",
         [] {
             return draw::expandedIslandPicture(
                 {.bottom = ui::VStack({}, {block(100, 300), Text::verbatim("Stop")})}, moment);
         },
         "expandedBottom at text size large on the 393-pt phone: the text \"Stop\" lies outside the "
         "presentation "
         "and does not show"},
        {"an image pushed past the lock screen's edge",
         [] {
             return draw::lockScreenPicture(
                 ui::HStack({},
                            {ui::Image::named("AppIconImage").resizable().frame({.width = 46, .height = 46}),
                             block(380, 20)}),
                 moment);
         },
         lockScreenLarge + "the image \"AppIconImage\" is clipped at the edge of the presentation"},
        {"a watch card's piece, right to left",
         [&] {
             const draw::ShownActivity one{.lockScreen = block(10, 10),
                                           .expanded = {},
                                           .compactLeading = block(20, 20),
                                           .compactTrailing =
                                               Text::verbatim("A long title for a card").lineLimit(1),
                                           .minimal = block(10, 10),
                                           .relevanceScore = std::nullopt,
                                           .startedAt = moment};
             return draw::scenePicture({&one, 1}, draw::Scene::watch, moment, rightToLeft);
         },
         "compactTrailing on the watch at text size large on the 393-pt phone, right to left: the text \"A "
         "long "
         "title for a card\" is cut to \"%\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const draw::Picture picture = c.picture();
        if (c.warning.empty()) {
            EXPECT_TRUE(picture.warnings.empty()) << picture.warnings.front();
            EXPECT_TRUE(std::ranges::none_of(picture.commands, [](const draw::DrawCommand& command) {
                const auto* clip = std::get_if<draw::BeginClip>(&command);
                return clip && clip->shape.cornerRadius == 0;
            })) << "a text within its frame is not clipped";
            continue;
        }
        std::string expected = c.warning;
        if (const auto mark = expected.find('%'); mark != std::string::npos)
            expected.replace(mark, 1, shownOf(picture));
        EXPECT_EQ(std::ranges::count(picture.warnings, expected), 1)
            << "warnings:\n"
            << [&] {
                   std::string all;
                   for (const auto& w : picture.warnings)
                       all += w + "\n";
                   return all;
               }();
    }
}

// A word wider than its frame and no line limit: the one letter on each line reaches past the frame. Its
// glyphs are clipped to the frame in the draw list, and so in both writers, and check says so.
TEST(FitWarnings, GlyphsPastTheirFrameAreClippedToItAndSaidOnce) {
    const draw::Picture picture = draw::lockScreenPicture(
        Text::verbatim("MMMM").font(Font::system(Font::TextStyle::title2)).frame({.width = 5}), moment);
    const auto begin = std::ranges::find_if(picture.commands, [](const draw::DrawCommand& command) {
        return std::holds_alternative<draw::DrawText>(command);
    });
    ASSERT_NE(begin, picture.commands.end());
    ASSERT_NE(begin, picture.commands.begin());
    const auto* clip = std::get_if<draw::BeginClip>(&*(begin - 1));
    ASSERT_NE(clip, nullptr) << "the text's lines are drawn in a clip";
    const geometry::Rect box = std::get<draw::DrawText>(*begin).box;
    EXPECT_DOUBLE_EQ(clip->shape.rect.x, box.x);
    EXPECT_DOUBLE_EQ(clip->shape.rect.width, box.width);
    EXPECT_EQ(std::ranges::count_if(picture.warnings,
                                    [](const std::string& w) {
                                        return w.starts_with(
                                            lockScreenLarge
                                            + "the text \"MMMM\" is clipped at its frame, which its "
                                              "glyphs reach ");
                                    }),
              1);

    // No ink right of the frame in the PNG, and the SVG's text inside a clip path of the frame.
    const png::RasterImage image = png::rasterize(picture, 1);
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.maxY()) && y < image.height; ++y)
        for (int x = static_cast<int>(std::ceil(box.maxX())) + 1; x < static_cast<int>(box.maxX()) + 20; ++x)
            ASSERT_EQ(image.at(x, y), image.at(static_cast<int>(box.maxX()) + 40, y)) << x << "," << y;
    const std::string svg = svg::writeSvg(picture, {.embedFaces = false});
    const auto text = svg.find("<text");
    ASSERT_NE(text, std::string::npos);
    std::size_t clips = 0;
    for (auto at = svg.find("<g clip-path="); at < text; at = svg.find("<g clip-path=", at + 1))
        ++clips;
    EXPECT_EQ(clips, 2u) << "the panel's clip and the text's";
    EXPECT_EQ(svg.substr(0, text).find("</g>"), std::string::npos) << "both still open at the text";
}

} // namespace
} // namespace tessary::render::testing
