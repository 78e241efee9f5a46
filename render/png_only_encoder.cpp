// The picture writer of libtessary-render-png.so: PNG only, so that the module links no SVG writer (nor
// HarfBuzz's subsetter); SVG is drawn by libtessary-render.so.
#include "render/png_writer.h"
#include "render/render.h"
#include "render/render_error.h"
#include "render/render_plugin.h"

namespace tessary::render {

std::string encodePicture(const Picture& picture, const EncodeOptions& options) {
    switch (options.format) {
    case ImageFormat::png:
        return writePng(picture, options.pngScale);
    case ImageFormat::svg:
        throw RenderError(std::string("SVG pictures are drawn by ") + pluginFileName + ", not "
                          + pngPluginFileName);
    }
    throw RenderError("no such picture format");
}

} // namespace tessary::render
