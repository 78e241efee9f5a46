#pragma once

#include <string>
#include <string_view>

namespace tessary::render {

// `text` made safe for XML character data and attribute values: markup characters escaped, control
// characters, non-characters and invalid UTF-8 replaced by U+FFFD, one per byte that is not part of a
// well-formed character.
[[nodiscard]] std::string escapeXml(std::string_view text);

} // namespace tessary::render
