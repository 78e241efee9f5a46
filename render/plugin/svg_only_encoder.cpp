// The picture writer of libtessary-render.so: SVG only, so that drawing SVG or the gallery loads no
// rasteriser; a PNG is drawn by libtessary-render-png.so.
#include "render/plugin/render.h"
#include "render/plugin/render_plugin.h"
#include "render/render_error.h"
#include "render/svg/svg_writer.h"

namespace tessary::render::plugin {

std::string encodePicture(const draw::Picture& picture, const EncodeOptions& options) {
    switch (options.format) {
    case ImageFormat::svg:
        return svg::writeSvg(
            picture, {.embedFaces = options.embedFaces, .usage = options.usage, .pageIds = options.pageIds});
    case ImageFormat::png:
        throw RenderError(std::string("PNG pictures are drawn by ") + pngPluginFileName + ", not "
                          + pluginFileName);
    }
    throw RenderError("no such picture format");
}

} // namespace tessary::render::plugin
