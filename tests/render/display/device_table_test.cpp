// Every measure of the device table in render/display/device.h against the table docs/presentation-sizes.md
// publishes, both ways: each documented row gives exactly the numbers the code holds for each phone, and
// each row of the code's table is documented.
#include "render/display/device.h"
#include "tests/render/markdown_table.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tessary::render::testing {
namespace {

using display::Device;

// Each documented row and the code's measures it gives, in the order the row writes them.
const std::map<std::string, std::function<std::vector<double>(const Device&)>, std::less<>> documentedRows{
    {"screen, portrait",
     [](const Device& d) {
         return std::vector{d.screen.width, d.screen.height};
     }},
    {"compact piece, each side",
     [](const Device& d) {
         return std::vector{d.island.compactPieceWidth, d.island.height};
     }},
    {"minimal",
     [](const Device& d) {
         return std::vector{d.island.minimalWidth, d.island.height, d.island.minimalMaxWidth};
     }},
    {"expanded island width",
     [](const Device& d) {
         return std::vector{d.island.expandedWidth};
     }},
    {"lock-screen width",
     [](const Device& d) {
         return std::vector{d.lockScreen.width};
     }},
    {"height of lock screen and expanded island",
     [](const Device& d) {
         return std::vector{d.minHeight, d.maxHeight};
     }},
    {"expanded island corner radius",
     [](const Device& d) {
         return std::vector{d.island.expandedCornerRadius};
     }},
    {"lock-screen margin",
     [](const Device& d) {
         return std::vector{d.lockScreen.margin};
     }},
    {"camera area",
     [](const Device& d) {
         return std::vector{d.island.cameraAreaWidth};
     }},
    {"compact insets",
     [](const Device& d) {
         return std::vector{d.island.compactOuterInset, d.island.compactInnerInset};
     }},
    {"expanded insets",
     [](const Device& d) {
         return std::vector{d.island.expandedSideInset, d.island.expandedTopInset,
                            d.island.expandedBottomInset, d.island.expandedRegionSpacing};
     }},
    {"lock-screen corner radius",
     [](const Device& d) {
         return std::vector{d.lockScreen.cornerRadius};
     }},
    {"gap to a detached minimal",
     [](const Device& d) {
         return std::vector{d.island.detachedSpacing};
     }},
    {"watch Smart Stack card",
     [](const Device& d) {
         return std::vector{d.watch.size.width, d.watch.size.height};
     }},
    {"CarPlay card",
     [](const Device& d) {
         return std::vector{d.carPlay.size.width, d.carPlay.size.height};
     }},
    {"card corners and padding",
     [](const Device& d) {
         return std::vector{d.watch.cornerRadius, d.watch.padding, d.carPlay.cornerRadius, d.carPlay.padding};
     }},
    {"StandBy",
     [](const Device& d) {
         return std::vector{d.standBy.scale};
     }},
    {"StandBy top inset of the minimal",
     [](const Device& d) {
         return std::vector{d.standBy.topInset};
     }},
};

TEST(DeviceTable, EveryMeasureIsTheOneDocumented) {
    const MarkdownTable table = documentedTable("presentation-sizes.md", "## The device table");
    ASSERT_EQ(table.header.size(), display::devices.size() + 2) << "measure, a column per phone, source";
    for (std::size_t column = 0; column < display::devices.size(); ++column)
        EXPECT_EQ(table.header[column + 1], std::string(display::devices[column].name) + "-pt phone");

    std::set<std::string, std::less<>> seen;
    for (const auto& row : table.rows) {
        SCOPED_TRACE(row.front());
        ASSERT_EQ(row.size(), table.header.size());
        const auto measures = documentedRows.find(row.front());
        ASSERT_NE(measures, documentedRows.end()) << "a documented row the code's table does not hold";
        EXPECT_TRUE(seen.insert(row.front()).second) << "documented twice";
        for (std::size_t column = 0; column < display::devices.size(); ++column) {
            // "the same" repeats the first phone's column.
            const std::string& cell = row[column + 1] == "the same" ? row[1] : row[column + 1];
            const Device& device = display::devices[column];
            EXPECT_EQ(numbersIn(cell), measures->second(device))
                << device.name << "-pt phone: \"" << cell << '"';
        }
    }
    for (const auto& [name, measures] : documentedRows)
        EXPECT_TRUE(seen.contains(name)) << "\"" << name << "\" is not documented";
}

} // namespace
} // namespace tessary::render::testing
