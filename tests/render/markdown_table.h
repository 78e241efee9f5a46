#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::render::testing {

// One table of a document in docs/, as its text reads: the header's cells and each row's cells, trimmed.
struct MarkdownTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// The first table after the heading `heading` (a whole line such as "## The device table") in
// docs/`document`; empty when there is none.
[[nodiscard]] inline MarkdownTable documentedTable(std::string_view document, std::string_view heading) {
    std::ifstream file(std::filesystem::path(TESSARY_SOURCE_DIR) / "docs" / document);
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream parts(line.substr(1));
        for (std::string cell; std::getline(parts, cell, '|');) {
            const auto first = cell.find_first_not_of(' ');
            out.push_back(
                first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
        }
        return out;
    };
    MarkdownTable table;
    bool under = false;
    for (std::string line; std::getline(file, line);) {
        if (line == heading) {
            under = true;
        } else if (under && line.starts_with('|')) {
            if (table.header.empty())
                table.header = cells(line);
            else if (!line.starts_with("|---"))
                table.rows.push_back(cells(line));
        } else if (under && !table.header.empty()) {
            break;
        }
    }
    return table;
}

// The numbers a cell gives, in order: "52.33 × 36.67" is {52.33, 36.67}, "84 to 160" {84, 160}.
[[nodiscard]] inline std::vector<double> numbersIn(const std::string& cell) {
    static const std::regex number(R"(\d+(\.\d+)?)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    return out;
}

} // namespace tessary::render::testing
