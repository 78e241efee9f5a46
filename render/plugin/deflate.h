#pragma once

#include <string>
#include <string_view>

namespace tessary::render::plugin {

// `bytes` compressed in the zlib format (RFC 1950), as a browser's DecompressionStream("deflate") reads
// them back: the gallery keeps the pictures of its other display environments this way. It lives in the
// renderer module so that the extension process, which never writes a gallery, never loads zlib.
// Throws RenderError when zlib fails.
[[nodiscard]] std::string deflateBytes(std::string_view bytes);

} // namespace tessary::render::plugin
