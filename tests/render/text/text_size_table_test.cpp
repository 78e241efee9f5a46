// The text styles' sizes at every content-size category against the table docs/display-environment.md
// publishes, both ways: each documented category, found by its name, takes the documented point size and
// line height of every style, and each category the code knows is documented under its own name.
#include "render/text/text_style.h"
#include "tests/render/markdown_table.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace tessary::render::testing {
namespace {

using ui::Font;

// The table's columns after the category.
const std::pair<const char*, Font> columns[] = {
    {"caption2", Font::caption2},
    {"caption", Font::caption},
    {"subheadline", Font::subheadline},
    {"headline (semibold)", Font::headline},
    {"body", Font{}},
    {"title3", Font::system(Font::TextStyle::title3)},
    {"title2", Font::system(Font::TextStyle::title2)},
};

TEST(TextSizeTable, EveryCategoryTakesTheDocumentedSizes) {
    const MarkdownTable table = documentedTable("display-environment.md", "## Text sizes (`--text-size`)");
    ASSERT_EQ(table.header.size(), std::size(columns) + 1);
    for (std::size_t i = 0; i < std::size(columns); ++i)
        EXPECT_EQ(table.header[i + 1], columns[i].first);

    std::set<display::ContentSizeCategory> documented;
    std::optional<display::ContentSizeCategory> markedDefault;
    for (const auto& row : table.rows) {
        ASSERT_EQ(row.size(), table.header.size());
        const std::string name = row.front().substr(0, row.front().find(" ("));
        SCOPED_TRACE(name);
        const auto category = display::contentSizeCategoryNamed(name);
        ASSERT_TRUE(category) << "a documented category the code does not know";
        EXPECT_EQ(display::contentSizeCategoryName(*category), name);
        EXPECT_TRUE(documented.insert(*category).second) << "documented twice";
        if (row.front().ends_with(" (default)"))
            markedDefault = category;
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            const text::TextStyle style = text::textStyle(columns[i].second, false, *category);
            EXPECT_EQ((std::vector{style.pointSize, style.lineHeight}), numbersIn(row[i + 1]))
                << columns[i].first;
            EXPECT_EQ(style.weight, i == 3 ? text::FontWeight::semibold : text::FontWeight::regular)
                << columns[i].first;
        }
    }
    for (const auto category : display::allContentSizeCategories) {
        EXPECT_TRUE(documented.contains(category))
            << display::contentSizeCategoryName(category) << " is not documented";
        EXPECT_EQ(display::contentSizeCategoryNamed(display::contentSizeCategoryName(category)), category);
    }
    EXPECT_EQ(markedDefault, display::DisplayEnvironment{}.textSize);
}

} // namespace
} // namespace tessary::render::testing
