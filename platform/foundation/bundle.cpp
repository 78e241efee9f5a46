#include "platform/foundation/bundle.h"

namespace tessary::foundation {
namespace {

// Reads a quoted string of a .strings table at `pos`, with the escapes \" \\ \n \t.
std::optional<std::string> quoted(std::string_view table, std::size_t& pos) {
    if (pos >= table.size() || table[pos] != '"')
        return std::nullopt;
    std::string text;
    for (++pos; pos < table.size(); ++pos) {
        char c = table[pos];
        if (c == '"') {
            ++pos;
            return text;
        }
        if (c == '\\' && pos + 1 < table.size()) {
            c = table[++pos];
            text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            text += c;
        }
    }
    return std::nullopt;
}

void skipSpaceAndComments(std::string_view table, std::size_t& pos) {
    while (pos < table.size()) {
        if (table.substr(pos, 2) == "/*") {
            const auto end = table.find("*/", pos + 2);
            pos = end == std::string_view::npos ? table.size() : end + 2;
        } else if (table.substr(pos, 2) == "//") {
            const auto end = table.find('\n', pos);
            pos = end == std::string_view::npos ? table.size() : end + 1;
        } else if (table[pos] == ' ' || table[pos] == '\n' || table[pos] == '\t' || table[pos] == '\r') {
            ++pos;
        } else {
            return;
        }
    }
}

// Parses `"key" = "value";` entries; parsing stops at the first malformed entry.
std::map<std::string, std::string, std::less<>> parseStringsTable(std::string_view table) {
    std::map<std::string, std::string, std::less<>> entries;
    std::size_t pos = 0;
    for (;;) {
        skipSpaceAndComments(table, pos);
        auto key = quoted(table, pos);
        if (!key)
            break;
        skipSpaceAndComments(table, pos);
        if (pos >= table.size() || table[pos] != '=')
            break;
        ++pos;
        skipSpaceAndComments(table, pos);
        auto value = quoted(table, pos);
        if (!value)
            break;
        skipSpaceAndComments(table, pos);
        if (pos < table.size() && table[pos] == ';')
            ++pos;
        entries.emplace(std::move(*key), std::move(*value));
    }
    return entries;
}

Bundle& mainBundle() {
    static Bundle bundle;
    return bundle;
}

} // namespace

Bundle::Bundle(BundleResourceLookup resources)
    : resources_(resources),
      table_(parseStringsTable(resources ? resources("Localizable.strings").value_or("") : "")) {
}

const Bundle& Bundle::main() {
    return mainBundle();
}

void Bundle::setMainResources(BundleResourceLookup resources) {
    mainBundle() = Bundle(resources);
}

std::string Bundle::localizedString(std::string_view key) const {
    if (auto it = table_.find(key); it != table_.end())
        return it->second;
    return std::string(key);
}

std::optional<std::string_view> Bundle::image(std::string_view name) const {
    if (!resources_)
        return std::nullopt;
    return resources_(std::string(name) + ".svg");
}

} // namespace tessary::foundation
