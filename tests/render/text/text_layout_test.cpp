#include "render/text/text_layout.h"
#include "tests/render/frames.h"

namespace tessary::render::testing {
namespace {

struct Case {
    const char* name;
    std::string text;
    std::optional<int> lineLimit;
    double minimumScaleFactor;
    geometry::ProposedSize proposal;
    std::vector<std::string> lines; // as shown, ellipsis included
    double scale;
};

text::TextLayoutRules rules(const ui::Font& font, std::optional<int> lineLimit, double minimumScaleFactor) {
    const text::TextStyle style = text::textStyle(font);
    return {.style = style,
            .lineLimit = lineLimit,
            .minimumScaleFactor = minimumScaleFactor,
            .ellipsisWidth = text::TextShaper::shared().shape("\u2026", {.weight = style.weight})->width};
}

std::vector<std::string> shownLines(const text::ShapedText& shaped, const text::TextLayout& laid) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < laid.lines.size(); ++i)
        out.push_back(laid.lineText(shaped, i));
    return out;
}

// The width in points that holds `shown` (a prefix of `text`, as the text's own shaping measures it),
// an ellipsis when asked, and a third of the next character: room for exactly that much.
double roomFor(std::string_view text, std::string_view shown, bool ellipsis) {
    const auto shaped =
        text::TextShaper::shared().shape(text, {.weight = text::FontWeight::regular, .tabularDigits = false});
    double width = 0, next = 0;
    for (const auto& c : shaped->clusters) {
        if (c.end <= shown.size())
            width += c.advance;
        else if (next == 0)
            next = c.advance;
    }
    if (ellipsis)
        width += text::TextShaper::shared().shape("\u2026", {.weight = text::FontWeight::regular})->width;
    return (width + next / 3) * 17;
}

TEST(TextLayout, BreaksShrinksAndCutsAsTheToolkitDoes) {
    const double oneTwo = roomFor("one two three", "one two", false);
    const Case cases[] = {
        {"ideal size: one line per paragraph", "one two three", std::nullopt, 1, {}, {"one two three"}, 1},
        {"forced breaks", "one\ntwo", std::nullopt, 1, {}, {"one", "two"}, 1},
        {"a trailing newline adds an empty line", "one\n", std::nullopt, 1, {}, {"one", ""}, 1},
        {"wraps after spaces",
         "one two three",
         std::nullopt,
         1,
         {oneTwo, std::nullopt},
         {"one two", "three"},
         1},
        {"spaces hang past the line end",
         "one two   three",
         std::nullopt,
         1,
         {roomFor("one two   three", "one two", false), std::nullopt},
         {"one two", "three"},
         1},
        // A no-break space (U+00A0) and a figure space (U+2007) hold a number together: the line breaks at
        // the space before it, though the number's first part would fit.
        {"no break at a no-break space between digits",
         "about 10\u00A0000",
         std::nullopt,
         1,
         {roomFor("about 10\u00A0000", "about 10\u00A0", false), std::nullopt},
         {"about", "10\u00A0000"},
         1},
        {"no break at a figure space between digits",
         "about 10\u2007000",
         std::nullopt,
         1,
         {roomFor("about 10\u2007000", "about 10\u2007", false), std::nullopt},
         {"about", "10\u2007000"},
         1},
        {"a word wider than the line breaks inside",
         "mmmmmmmmmm",
         std::nullopt,
         1,
         {roomFor("mmmmmmmmmm", "mmmmm", false), std::nullopt},
         {"mmmmm", "mmmmm"},
         1},
        {"cut at the line limit with an ellipsis",
         "one two three",
         1,
         1,
         {roomFor("one two three", "one tw", true), std::nullopt},
         {"one tw\u2026"},
         1},
        {"no ellipsis after a space",
         "one two three",
         1,
         1,
         {roomFor("one two three", "one two ", true), std::nullopt},
         {"one two\u2026"},
         1},
        {"the last line takes what fits of the rest",
         "one two three four",
         2,
         1,
         {roomFor("three four", "three f", true), std::nullopt},
         {"one two", "three f\u2026"},
         1},
        {"a paragraph break also cuts", "one\ntwo", 1, 1, {}, {"one\u2026"}, 1},
        {"the height holds fewer lines than the limit",
         "one two three",
         3,
         1,
         {roomFor("one two three", "one two ", true), 30},
         {"one two\u2026"},
         1},
        {"shrinks to fit one line",
         "one two",
         1,
         0.5,
         {textWidth("one two") * 0.8, std::nullopt},
         {"one two"},
         0.8},
        {"shrinks no further than the factor, then cuts",
         "one two three",
         1,
         0.9,
         {roomFor("one two three", "one two ", true) * 0.9, std::nullopt},
         {"one two\u2026"},
         0.9},
        {"no room even for the ellipsis", "one", 1, 1, {1, std::nullopt}, {""}, 1},
        {"empty text keeps one line", "", std::nullopt, 1, {100, std::nullopt}, {""}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shaped = text::TextShaper::shared().shape(
            c.text, {.weight = text::FontWeight::regular, .tabularDigits = false});
        const text::TextLayout laid =
            layoutText(*shaped, rules({}, c.lineLimit, c.minimumScaleFactor), c.proposal);
        EXPECT_EQ(shownLines(*shaped, laid), c.lines);
        EXPECT_NEAR(laid.scale, c.scale, 1e-3);
        EXPECT_NEAR(laid.size.height, 22 * laid.scale * static_cast<double>(c.lines.size()), 1e-9);
        if (c.proposal.width) {
            EXPECT_LE(laid.size.width, *c.proposal.width + 1e-9);
        }
    }
}

TEST(TextLayout, OfferedItsOwnSizeKeepsItsLines) {
    // Placement offers a text exactly the size it chose; the lines must not change.
    const auto shaped =
        text::TextShaper::shared().shape("Recording in the lecture hall, second row",
                                         {.weight = text::FontWeight::regular, .tabularDigits = false});
    for (const double width : {60.0, 97.5, 140.0, 1000.0}) {
        for (const double minimum : {1.0, 0.6}) {
            const auto r = rules(ui::Font::caption, 2, minimum);
            const text::TextLayout first = layoutText(*shaped, r, {width, std::nullopt});
            const text::TextLayout again = layoutText(*shaped, r, {first.size.width, first.size.height});
            EXPECT_EQ(again.lines, first.lines) << width;
            EXPECT_NEAR(again.scale, first.scale, 1e-9) << width;
        }
    }
}

TEST(TextShaping, TabularDigitsHaveEqualWidths) {
    auto& shaper = text::TextShaper::shared();
    const auto width = [&](std::string_view text, bool tabular) {
        return shaper.shape(text, {.weight = text::FontWeight::semibold, .tabularDigits = tabular})->width;
    };
    EXPECT_NE(width("1111", false), width("0000", false));
    EXPECT_DOUBLE_EQ(width("1111", true), width("0000", true));
    EXPECT_DOUBLE_EQ(width("Tea", true), width("Tea", false));
    EXPECT_GT(width("Tea", false),
              shaper.shape("Tea", {.weight = text::FontWeight::regular, .tabularDigits = false})->width);
}

TEST(TextShaping, CacheAnswersTheSameShapingAgain) {
    auto& shaper = text::TextShaper::shared();
    const auto first =
        shaper.shape("cached once", {.weight = text::FontWeight::regular, .tabularDigits = false});
    EXPECT_EQ(
        shaper.shape("cached once", {.weight = text::FontWeight::regular, .tabularDigits = false}).get(),
        first.get());
    EXPECT_NE(shaper.shape("cached once", {.weight = text::FontWeight::regular, .tabularDigits = true}).get(),
              first.get());
    EXPECT_NE(
        shaper.shape("cached once", {.weight = text::FontWeight::semibold, .tabularDigits = false}).get(),
        first.get());
}

TEST(TextShaping, ClustersCoverTheTextInOrder) {
    for (const std::string text :
         {"Tea \u2014 ready", "e\u0301t\u00e9", "\xff\xfe broken", "\u05e9\u05dc\u05d5\u05dd abc"}) {
        const text::ShapedText shaped = text::TextShaper::shapeUncached(
            text, {.weight = text::FontWeight::regular, .tabularDigits = false});
        ASSERT_FALSE(shaped.clusters.empty()) << text;
        EXPECT_EQ(shaped.clusters.front().begin, 0u) << text;
        EXPECT_EQ(shaped.clusters.back().end, text.size()) << text;
        for (std::size_t i = 1; i < shaped.clusters.size(); ++i)
            EXPECT_EQ(shaped.clusters[i].begin, shaped.clusters[i - 1].end) << text;
    }
}

} // namespace
} // namespace tessary::render::testing
