#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::foundation {

// Finds a resource file of a bundle by its file name ("Localizable.strings", "AppIconImage.svg"):
// its bytes, which live as long as the process, or none.
using BundleResourceLookup = std::optional<std::string_view> (*)(std::string_view fileName);

// A bundle: its default string table and its image assets, found by name. The main bundle, which for
// an extension is its own, holds the resources that the extension hands over at its entry; until
// then it holds none, so every key shows itself and no image is found.
class Bundle {
public:
    Bundle() = default;
    explicit Bundle(BundleResourceLookup resources);

    [[nodiscard]] static const Bundle& main();
    // Makes `resources` the main bundle's. The platform does this once, before it runs any of the
    // extension's code; it is not safe while another thread reads the main bundle.
    static void setMainResources(BundleResourceLookup resources);

    // The default table's entry for `key`, or the key itself when the table has none.
    [[nodiscard]] std::string localizedString(std::string_view key) const;
    // The image asset's data (SVG), or none when the bundle holds no such asset.
    [[nodiscard]] std::optional<std::string_view> image(std::string_view name) const;

private:
    BundleResourceLookup resources_ = nullptr;
    std::map<std::string, std::string, std::less<>> table_; // "Localizable.strings", read once
};

} // namespace tessary::foundation
