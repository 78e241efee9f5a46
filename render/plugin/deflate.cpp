#include "render/plugin/deflate.h"

#include "render/render_error.h"

#include <zlib.h>

namespace tessary::render::plugin {

std::string deflateBytes(std::string_view bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        throw RenderError("zlib cannot compress the gallery's pictures");
    out.resize(size);
    return out;
}

} // namespace tessary::render::plugin
