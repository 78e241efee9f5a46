// The picture writer of libtessary-render-png.so: PNG only, so that the module links no SVG writer (nor
// HarfBuzz's subsetter); SVG is drawn by libtessary-render.so.
#include "render/plugin/render.h"
#include "render/plugin/render_plugin.h"
#include "render/png/png_writer.h"
#include "render/render_error.h"

namespace tessary::render::plugin {

std::string encodePicture(const draw::Picture& picture, const EncodeOptions& options) {
    switch (options.format) {
    case ImageFormat::png:
        return png::writePng(picture, options.pngScale);
    case ImageFormat::svg:
        throw RenderError(std::string("SVG pictures are drawn by ") + pluginFileName + ", not "
                          + pngPluginFileName);
    }
    throw RenderError("no such picture format");
}

} // namespace tessary::render::plugin
