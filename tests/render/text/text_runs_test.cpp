// Texts in every script and both directions: bidirectional runs and their order on a line (with a
// fixed-advance measurer, so no font is needed), the ellipsis at a line's logical end, the face each
// run falls back to, and what a long text with a line limit needs shaped.
#include "platform/ui/text.h"
#include "platform/ui/view.h"
#include "render/draw/draw_list.h"
#include "render/text/fixed_advance_measurer.h"
#include "render/text/font_fallback.h"
#include "tests/render/frames.h"

#include <fstream>
#include <sstream>

namespace tessary::render::testing {
namespace {

using ui::Font;
using ui::Text;

const text::FixedAdvanceMeasurer fixed; // 0.5 em a cluster

// The lines a text draws as the fixed-advance measurer sets it at 10 points (body style is 17; caption2
// 11; the fixtures use caption 12 and state widths in its 6-point clusters).
std::vector<draw::DrawText>
linesOf(const ui::View& view, geometry::ProposedSize proposal,
        display::LayoutDirection direction = display::LayoutDirection::leftToRight) {
    const layout::Environment environment{.layoutDirection = direction};
    const layout::Layout laid = layout::layout(view, proposal, moment, environment, fixed);
    std::vector<draw::DrawText> out;
    for (const draw::DrawCommand& command : draw::drawList(laid))
        if (const auto* text = std::get_if<draw::DrawText>(&command))
            out.push_back(*text);
    return out;
}

// Each run of a line as "text@x" with "<" marking a right-to-left run, in visual order.
std::vector<std::string> runsOf(const draw::DrawText& line) {
    std::vector<std::string> out;
    for (const draw::DrawText::Run& run : line.runs) {
        std::ostringstream s;
        s << (run.rightToLeft ? "<" : "") << run.text << "@" << run.x;
        out.push_back(s.str());
    }
    return out;
}

TEST(BidiRuns, LinesShowTheirRunsInVisualOrder) {
    const struct {
        const char* name;
        std::string text;
        display::LayoutDirection direction;
        std::vector<std::string> runs;
    } cases[] = {
        {"left to right alone", "abc def", display::LayoutDirection::leftToRight, {"abc def@0"}},
        {"Hebrew inside English",
         "ab \u05d0\u05d1\u05d2 cd",
         display::LayoutDirection::leftToRight,
         {"ab @0", "<\u05d0\u05d1\u05d2@18", " cd@36"}},
        {"a Hebrew paragraph, with an English word, reads from the right",
         "\u05d0\u05d1 cd \u05d2",
         display::LayoutDirection::leftToRight,
         {"< \u05d2@0", "cd@12", "<\u05d0\u05d1 @24"}},
        {"digits in an Arabic paragraph stay left to right",
         "\u0645\u0631 12",
         display::LayoutDirection::leftToRight,
         {"12@0", "<\u0645\u0631 @12"}},
        {"a neutral paragraph takes the layout's direction",
         "12 - 34",
         display::LayoutDirection::rightToLeft,
         {"34@0", "< - @12", "12@30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = linesOf(Text::verbatim(foundation::UnicodeString(c.text)).font(Font::caption),
                                   {1000, std::nullopt}, c.direction);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(runsOf(lines[0]), c.runs);
        EXPECT_EQ(lines[0].text, c.text) << "the line's text stays in logical order";
    }
}

TEST(BidiRuns, ACutLineKeepsItsEllipsisAtItsLogicalEnd) {
    // Six clusters of 6 points fit beside the ellipsis in 45 points.
    const auto cut = [](std::string text) {
        const auto lines = linesOf(
            Text::verbatim(foundation::UnicodeString(std::move(text))).font(Font::caption).lineLimit(1),
            {45, std::nullopt});
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? draw::DrawText{} : lines[0];
    };
    const draw::DrawText latin = cut("abcdefghijkl");
    EXPECT_EQ(runsOf(latin), (std::vector<std::string>{"abcdef\u2026@0"}));
    EXPECT_EQ(latin.runs[0].glyphs.back().cluster, 6u) << "the ellipsis on the right";

    // Right to left: the start of the text is on the right, the ellipsis on the left.
    const draw::DrawText hebrew = cut("\u05d0\u05d1\u05d2\u05d3\u05d4\u05d5\u05d6\u05d7\u05d8");
    EXPECT_EQ(runsOf(hebrew), (std::vector<std::string>{"<\u05d0\u05d1\u05d2\u05d3\u05d4\u05d5\u2026@0"}));
    EXPECT_EQ(hebrew.text, "\u05d0\u05d1\u05d2\u05d3\u05d4\u05d5\u2026");
    EXPECT_EQ(hebrew.runs[0].glyphs.front().cluster, 12u)
        << "the ellipsis (after six 2-byte letters) on the left";
    EXPECT_EQ(hebrew.runs[0].glyphs.back().cluster, 0u) << "the first letter on the right";
}

// A right-to-left cut keeps the start of the text and puts the ellipsis after the last character shown,
// in that character's direction; a word of which the cut would leave only its first letter is left out.
TEST(BidiRuns, ARightToLeftCutEndsWhereItsTextEnds) {
    const struct {
        const char* name;
        std::string text;
        double width; // 6 points a cluster, and 6 for the ellipsis
        std::string shown;
        std::vector<std::string> runs;
    } cases[] = {
        {"a timer's digits read left to right: the ellipsis follows them",
         "12:34:56",
         45,
         "12:34:\u2026",
         {"12:34:\u2026@0"}},
        {"a cut Arabic line ends on its left",
         "\u0643\u062a\u0628\u0647\u0645\u0643\u062a\u0628\u0647\u0645",
         33,
         "\u0643\u062a\u0628\u0647\u2026",
         {"<\u0643\u062a\u0628\u0647\u2026@0"}},
        {"no lone letter of the next word before the ellipsis",
         "\u0643\u062a\u0627\u0628 \u0627\u0644\u0641\u064a\u0632\u064a\u0627\u0621",
         45,
         "\u0643\u062a\u0627\u0628\u2026",
         {"<\u0643\u062a\u0627\u0628\u2026@0"}},
        {"nor between two joined letters of the first word",
         "\u0627\u0644\u062a\u0633\u062c\u064a\u0644",
         39,
         "\u0627\u2026",
         {"<\u0627\u2026@0"}},
        {"the first word keeps what fits of it",
         "\u0627\u0644\u0641\u064a\u0632\u064a\u0627\u0621",
         13,
         "\u0627\u2026",
         {"<\u0627\u2026@0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines =
            linesOf(Text::verbatim(foundation::UnicodeString(c.text)).font(Font::caption).lineLimit(1),
                    {c.width, std::nullopt}, display::LayoutDirection::rightToLeft);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.shown);
        EXPECT_EQ(runsOf(lines[0]), c.runs);
    }
}

TEST(BidiRuns, GlyphsArePlacedFromTheLineOriginInVisualOrder) {
    const auto lines = linesOf(Text::verbatim("a\u05d0\u05d1").font(Font::caption), {1000, std::nullopt});
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 2u);
    const draw::DrawText::Run& hebrew = lines[0].runs[1];
    ASSERT_EQ(hebrew.glyphs.size(), 2u);
    // Bet (the second letter) is drawn left of alef; both glyphs say which bytes of the run they draw.
    EXPECT_EQ(hebrew.glyphs[0].x, 6);
    EXPECT_EQ(hebrew.glyphs[0].cluster, 2u);
    EXPECT_EQ(hebrew.glyphs[1].x, 12);
    EXPECT_EQ(hebrew.glyphs[1].cluster, 0u);
    EXPECT_EQ(lines[0].width, 18);
}

TEST(FontFallback, EachRunTakesAFaceThatHasItsCharacters) {
    const struct {
        std::string text;
        text::FontWeight weight;
        std::vector<std::string> faces; // of the runs, in logical order
    } cases[] = {
        {"Hello, \u03ba\u03cc\u03c3\u03bc\u03b5",
         text::FontWeight::regular,
         {"Inter-Regular", "Inter-Regular"}},
        {"\u0645\u0631\u062d\u0628\u0627 \u0628\u0643",
         text::FontWeight::regular,
         {"NotoSansArabic-Regular"}},
        {"\u0645\u0631\u062d\u0628\u0627", text::FontWeight::semibold, {"NotoSansArabic-Bold"}},
        {"\u05e9\u05dc\u05d5\u05dd", text::FontWeight::regular, {"NotoSansHebrew-Regular"}},
        {"\u5352\u696d\u8ad6\u6587\u306e\u7ae0",
         text::FontWeight::semibold,
         {"NotoSansCJK-Bold", "NotoSansCJK-Bold", "NotoSansCJK-Bold"}}, // Han, kana, Han
        {"Team \U0001f399\ufe0f\U0001f680", text::FontWeight::regular, {"Inter-Regular", "NotoColorEmoji"}},
        // A space after an emoji goes back to the text's face: a colour face's spaces are too wide.
        {"a \U0001f1ef\U0001f1f5 b",
         text::FontWeight::regular,
         {"Inter-Regular", "NotoColorEmoji", "Inter-Regular"}},
        {"\u0928\u092e\u0938\u094d\u0924\u0947", text::FontWeight::regular, {"NotoSansDevanagari-Regular"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const text::ShapedText shaped = text::TextShaper::shapeUncached(c.text, {.weight = c.weight});
        std::vector<std::string> faces;
        for (const auto& run : shaped.runs)
            faces.push_back(run.face->id());
        EXPECT_EQ(faces, c.faces);
    }
}

TEST(FontFallback, NoScriptADebianFontCoversDrawsABox) {
    for (const std::string text : {"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", "\u12b0\u120b\u121d",
                                   "\u10d2\u10d0\u10db\u10d0\u10e0\u10ef\u10dd\u10d1\u10d0",
                                   "\u0bb5\u0ba3\u0b95\u0bcd\u0b95\u0bae\u0bcd", "\u0570\u0561\u0575",
                                   "\u2708 \u2603 \u265e", "\U0001f469\U0001f3fd\u200d\U0001f4bb"}) {
        const text::ShapedText shaped = text::TextShaper::shapeUncached(text, {});
        for (const auto& run : shaped.runs)
            for (const auto& glyph : run.glyphs)
                EXPECT_NE(glyph.id, 0u) << text << " in " << run.face->id();
    }
}

TEST(FontFallback, EmojiPresentationFollowsUnicodeData) {
    std::ifstream data("/usr/share/unicode/emoji/emoji-data.txt");
    if (!data)
        GTEST_SKIP() << "Debian's unicode-data is not installed";
    std::string line;
    std::size_t checked = 0;
    std::vector<bool> listed(0x110000, false);
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#' || line.find("; Emoji_Presentation") == std::string::npos)
            continue;
        const auto dots = line.find("..");
        const char32_t first = std::stoul(line.substr(0, line.find_first_of(". ")), nullptr, 16);
        const char32_t last = dots < line.find(';') ? std::stoul(line.substr(dots + 2), nullptr, 16) : first;
        for (char32_t c = first; c <= last; ++c)
            listed[c] = true;
    }
    for (char32_t c = 0; c < 0x110000; ++c, ++checked)
        ASSERT_EQ(text::hasEmojiPresentation(c), listed[c]) << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(text::isEmojiCluster(U"\u263a\ufe0f"));
    EXPECT_FALSE(text::isEmojiCluster(U"\u263a"));
    EXPECT_FALSE(text::isEmojiCluster(U"\U0001f600\ufe0e"));
}

TEST(LongTexts, ALineLimitNeedsOnlyTheStartShaped) {
    std::string text;
    while (text.size() < (1u << 20))
        text += "Lecture notes on the physics of sound, week twelve. ";
    const text::TextStyle style = text::textStyle(Font::caption);
    const text::TextRequest whole{.weight = style.weight};
    text::TextRequest limited = whole;
    limited.enoughEms = 2 * text::widestLine / style.pointSize;
    limited.enoughLines = 2;
    const text::ShapedText start = text::TextShaper::shapeUncached(text, limited);
    EXPECT_FALSE(start.complete);
    EXPECT_LT(start.text.size(), 16u * 1024) << "shaped " << start.text.size() << " bytes for two lines";

    const text::ShapedText all = text::TextShaper::shapeUncached(text.substr(0, 64 * 1024), whole);
    const text::TextLayoutRules rules{.style = style,
                                      .lineLimit = 2,
                                      .ellipsisWidth =
                                          text::TextShaper::shapeUncached("\u2026", whole).width};
    for (const double width : {60.0, 200.0, text::widestLine}) {
        const text::TextLayout fromStart = layoutText(start, rules, {width, std::nullopt});
        const text::TextLayout fromAll = layoutText(all, rules, {width, std::nullopt});
        EXPECT_EQ(fromStart.lines, fromAll.lines) << width;
        EXPECT_TRUE(fromStart.truncated()) << width;
    }
    // However wide the offer, a text shaped only in part still ends in an ellipsis.
    EXPECT_TRUE(layoutText(start, rules, {std::nullopt, std::nullopt}).truncated());
}

TEST(LongTexts, TheShapingCacheStaysWithinItsBytes) {
    text::TextShaper shaper;
    std::string text(64 * 1024, 'x'); // about 3 MB shaped and kept
    std::size_t most = 0;
    for (char c = 'a'; c <= 'l'; ++c) {
        text[0] = c; // 12 different texts, each under a quarter of the bound, together more than it
        (void)shaper.shape(text, {});
        most = std::max(most, shaper.cachedBytes());
    }
    EXPECT_LE(most, text::TextShaper::capacityBytes);
    EXPECT_GT(most, text::TextShaper::capacityBytes / 2) << "the cache keeps what fits";
    const auto again = shaper.shape(text, {});
    EXPECT_EQ(shaper.shape(text, {}).get(), again.get()) << "the last text shaped is still kept";
}

TEST(LongTexts, ALongerLineLimitShapesMoreAndReplacesWhatWasKept) {
    text::TextShaper shaper;
    std::string text;
    while (text.size() < 256 * 1024)
        text += "one two three four five six seven eight nine ten ";
    const auto request = [](std::size_t lines) {
        return text::TextRequest{.enoughEms = static_cast<double>(lines) * text::widestLine / 12,
                                 .enoughLines = lines};
    };
    const auto one = shaper.shape(text, request(1));
    EXPECT_EQ(shaper.shape(text, request(1)).get(), one.get());
    const auto sixteen = shaper.shape(text, request(16));
    EXPECT_NE(sixteen.get(), one.get());
    EXPECT_GT(sixteen->text.size(), one->text.size());
    EXPECT_EQ(shaper.shape(text, request(1)).get(), sixteen.get())
        << "the longer start serves the shorter limit";
    EXPECT_EQ(shaper.shape(text, request(16)).get(), sixteen.get());
    EXPECT_LT(shaper.cachedBytes(), 2 * shapedBytes(*sixteen) + 2 * text.size())
        << "the shorter start is gone";
}

} // namespace
} // namespace tessary::render::testing
