#include "platform/ui/text.h"
#include "platform/ui/timer_text.h"
#include "render/draw/presentation.h"
#include "render/layout/text_setting.h"
#include "render/text/fixed_advance_measurer.h"
#include "tests/render/frames.h"

#include <functional>
#include <map>

namespace tessary::render::testing {
namespace {

using ui::Alignment;
using ui::EdgeSet;
using ui::Font;
using ui::Text;
using ui::View;

const foundation::ClosedDateRange twelveHours{moment, moment.addingTimeInterval(43200)};
View timer() {
    return Text::timer(twelveHours, std::nullopt, false, true)
        .multilineTextAlignment(ui::TextAlignment::trailing);
}

std::vector<draw::DrawText> timerTexts(const draw::Picture& picture) {
    std::vector<draw::DrawText> out;
    for (const auto& command : picture.commands)
        if (const auto* text = std::get_if<draw::DrawText>(&command); text && text->timer)
            out.push_back(*text);
    return out;
}

// Where a page puts `text` when it sets it again from the setting of a text drawn earlier: the size it
// takes in the space it was offered, grown from the point that stays put, and the scale it is set at
// in that frame.
struct SetAgain {
    geometry::Rect frame;
    double fontSize;
};
SetAgain setAgain(const layout::TextSetting& setting, std::string_view text) {
    const text::TextStyle& style = setting.rules.style;
    const auto shaped = text::TextShaper::shared().shape(
        text, {.weight = style.weight, .tabularDigits = style.tabularDigits});
    const text::TextLayout sized = layoutText(*shaped, setting.rules, setting.offered);
    const text::TextLayout set = layoutText(*shaped, setting.rules, {sized.size.width, sized.size.height});
    const geometry::Rect& was = setting.frame;
    return {{was.x - setting.grows.x * (sized.size.width - was.width),
             was.y - setting.grows.y * (sized.size.height - was.height), sized.size.width, sized.size.height},
            style.pointSize * set.scale};
}

// Timer texts take their frames from parents of every kind. Set again from the setting of the picture
// drawn a second earlier, each lands where the layout puts it when the picture is drawn anew, at the size
// it is drawn at: on the turn to ten minutes, to an hour, and to ten hours, either way round.
TEST(TextSetting, ATimerTextSetAgainIsWhereTheLayoutPutsIt) {
    using Draw = std::function<draw::Picture(foundation::Date, const display::DisplayEnvironment&)>;
    const View lockReadout = timer()
                                 .font(Font::system(Font::TextStyle::title2, Font::Design::rounded)
                                           .withWeight(Font::Weight::semibold))
                                 .monospacedDigit()
                                 .lineLimit(1)
                                 .minimumScaleFactor(0.6)
                                 .frame({.width = 96, .alignment = Alignment::trailing});
    const View badge = ui::Circle().fill(ui::Color::red).frame({.width = 46, .height = 46});
    const auto lock = [&](View view) -> Draw {
        return [view](foundation::Date at, const display::DisplayEnvironment& display) {
            return draw::lockScreenPicture(view, at, display);
        };
    };
    const struct {
        const char* name;
        Draw draw;
    } cases[] = {
        {"fixed frame, trailing, in a row",
         lock(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 13},
                         {badge, Text::verbatim("Title").frame({.maxWidth = ui::infinity}), lockReadout})
                  .padding(EdgeSet::all, 16))},
        {"padding in the expanded island's trailing region",
         [](foundation::Date at, const display::DisplayEnvironment& display) {
             return draw::expandedIslandPicture(
                 {.trailing = timer()
                                  .font(Font::system(Font::TextStyle::title3, Font::Design::rounded)
                                            .withWeight(Font::Weight::semibold))
                                  .monospacedDigit()
                                  .lineLimit(1)
                                  .padding(EdgeSet::trailing, 4)},
                 at, display);
         }},
        {"frame of a most width, centred, in the compact island",
         [](foundation::Date at, const display::DisplayEnvironment& display) {
             return draw::compactIslandPicture(std::nullopt,
                                               View(timer().font(Font::caption.withMonospacedDigit()))
                                                   .frame({.maxWidth = 54, .alignment = Alignment::center}),
                                               at, display);
         }},
        {"centred under a wider text",
         lock(ui::VStack({.alignment = ui::HorizontalAlignment::center},
                         {Text::verbatim("A heading wider than the timer"), timer().font(Font::headline)})
                  .frame({.maxWidth = ui::infinity, .alignment = Alignment::leading}))},
        {"widest of a stack the panel centres", lock(ui::VStack({}, {Text::verbatim("x"), timer()}))},
        {"in an overlay at the bottom trailing corner",
         lock(ui::RoundedRectangle(0)
                  .fill(ui::Color::green)
                  .frame({.width = 200, .height = 80})
                  .overlay(timer().font(Font::headline), Alignment::bottomTrailing))},
        {"shrunk to fit a narrow frame",
         lock(timer().font(Font::headline).lineLimit(1).minimumScaleFactor(0.5).frame({.width = 38}))},
        {"cut in a frame too narrow for it",
         lock(timer()
                  .font(Font::headline)
                  .lineLimit(1)
                  .frame({.width = 30, .alignment = Alignment::leading}))},
        {"on two lines", lock(timer().font(Font::headline).frame({.width = 28, .height = 60}))},
    };
    for (const auto& c : cases) {
        for (const auto direction :
             {display::LayoutDirection::leftToRight, display::LayoutDirection::rightToLeft}) {
            for (const double turn : {600.0, 3600.0, 36000.0}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(turn) + " s, "
                             + std::string(layoutDirectionName(direction)));
                const display::DisplayEnvironment display{.layoutDirection = direction};
                const auto before = timerTexts(c.draw(moment.addingTimeInterval(turn - 1), display));
                const auto after = timerTexts(c.draw(moment.addingTimeInterval(turn), display));
                ASSERT_FALSE(before.empty());
                ASSERT_FALSE(after.empty());
                ASSERT_TRUE(before.front().setting);
                const std::string text =
                    ui::timerText(*before.front().timer, moment.addingTimeInterval(turn));
                const SetAgain again = setAgain(*before.front().setting, text);
                EXPECT_NEAR(again.frame.x, after.front().box.x, 1e-9);
                EXPECT_NEAR(again.frame.y, after.front().box.y, 1e-9);
                EXPECT_NEAR(again.frame.width, after.front().box.width, 1e-9);
                EXPECT_NEAR(again.frame.height, after.front().box.height, 1e-9);
                EXPECT_NEAR(again.fontSize, after.front().fontSize, 1e-9);
            }
        }
    }
}

// The page measures a timer text as the sum of its characters' advances, each changed by the kerning
// of the pair it begins: shaping the whole text must give every character that advance, in either face
// and digit style.
TEST(TextSetting, TimerTextsMeasureAsTheirCharactersWithTheirPairs) {
    const foundation::ClosedDateRange range{moment, moment.addingTimeInterval(43200)};
    for (const bool tabular : {true, false}) {
        for (const Font& font : {Font::caption, Font::headline}) {
            const View timerText = Text::timer(range, std::nullopt, false, true).font(font);
            const layout::Layout laid =
                layout::layout(tabular ? timerText.monospacedDigit() : timerText, {200, 200}, moment);
            const layout::TextSetting setting = textSetting(laid, 0, {}, {}, ui::TextAlignment::leading);
            const text::TextStyle& style = setting.rules.style;
            ASSERT_EQ(style.tabularDigits, tabular);
            std::map<std::string, double, std::less<>> advances(setting.characters.advances.begin(),
                                                                setting.characters.advances.end());
            std::map<std::string, double, std::less<>> kerning(setting.characters.kerning.begin(),
                                                               setting.characters.kerning.end());
            if (tabular) {
                EXPECT_TRUE(kerning.empty()) << "tabular digits are not kerned";
            }
            for (const std::string_view text :
                 {"9:59", "10:00", "59:59", "1:00:00", "47:11:28", "1777:07", "—"}) {
                SCOPED_TRACE(std::string(text) + (tabular ? " tabular " : " ")
                             + std::to_string(style.pointSize));
                const text::ShapedText shaped =
                    text::TextShaper::shapeUncached(text, {.weight = style.weight, .tabularDigits = tabular});
                for (std::size_t i = 0; i < shaped.clusters.size(); ++i) {
                    const auto& c = shaped.clusters[i];
                    const std::string character(text.substr(c.begin, c.end - c.begin));
                    double expected = advances.at(character);
                    if (i + 1 < shaped.clusters.size()) {
                        const auto& next = shaped.clusters[i + 1];
                        const auto pair = kerning.find(
                            character + std::string(text.substr(next.begin, next.end - next.begin)));
                        if (pair != kerning.end())
                            expected += pair->second;
                    }
                    EXPECT_EQ(c.advance, expected) << character;
                }
            }
        }
    }
}

// The page measures as the layout measured, whatever measures it.
TEST(TextSetting, CarriesTheMeasuresOfTheLayoutsOwnMeasurer) {
    const text::FixedAdvanceMeasurer measurer(0.5);
    const layout::Layout laid =
        layout::layout(timer().font(Font::caption).monospacedDigit(), {200, 200}, moment, {}, measurer);
    const layout::TextSetting setting = textSetting(laid, 0, {}, {}, ui::TextAlignment::trailing);
    ASSERT_EQ(setting.characters.advances.size(), text::timerCharacters().size());
    for (const auto& [character, advance] : setting.characters.advances)
        EXPECT_EQ(advance, 0.5) << character;
    EXPECT_TRUE(setting.characters.kerning.empty());
    EXPECT_EQ(setting.metrics.ascender, 0.8);
    EXPECT_EQ(setting.metrics.descender, 0.2);
}

} // namespace
} // namespace tessary::render::testing
