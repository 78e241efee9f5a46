#pragma once

#include <string>
#include <string_view>

namespace tessary::render::svg {

// `text` made safe for XML character data and attribute values: markup characters escaped; control
// characters and non-characters replaced by one U+FFFD each; invalid UTF-8 by one U+FFFD for each
// maximal piece of a sequence that breaks off, as Unicode recommends (a stray byte is one piece).
[[nodiscard]] std::string escapeXml(std::string_view text);

} // namespace tessary::render::svg
