#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessary::foundation {

// The main bundle, which for the extension is its own: its default string table and its image
// assets, found by name.
class Bundle {
public:
    [[nodiscard]] static const Bundle& main();

    // The default table's entry for `key`, or the key itself when the table has none.
    [[nodiscard]] std::string localizedString(std::string_view key) const;
    // The image asset's data (SVG), or none when the bundle holds no such asset.
    [[nodiscard]] std::optional<std::string_view> image(std::string_view name) const;
};

// A resource file of the bundle by its file name ("Localizable.strings", "AppIconImage.svg").
// Defined by the extension's resources, which are compiled into the binary.
[[nodiscard]] std::optional<std::string_view> bundleResource(std::string_view fileName);

} // namespace tessary::foundation
