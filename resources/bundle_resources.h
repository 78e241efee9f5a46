#pragma once

#include <optional>
#include <string_view>

namespace tessary::resources {

// A resource file of the extension's bundle by its file name ("Localizable.strings",
// "AppIconImage.svg"), compiled into the binary: the extension reads no files at run time.
[[nodiscard]] std::optional<std::string_view> bundleResource(std::string_view fileName);

} // namespace tessary::resources
