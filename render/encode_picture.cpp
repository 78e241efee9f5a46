#include "render/png_writer.h"
#include "render/render.h"

namespace tessary::render {

std::string encodePicture(const Picture& picture, const EncodeOptions& options) {
    switch (options.format) {
    case ImageFormat::svg:
        return encodeSvg(picture, options);
    case ImageFormat::png:
        return writePng(picture, options.pngScale);
    }
    return encodeSvg(picture, options);
}

} // namespace tessary::render
