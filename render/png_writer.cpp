#include "render/png_writer.h"

#include "render/render_error.h"
#include "render/svg_writer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>
#include <memory>

namespace tessary::render {
namespace {

struct HandleRelease {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

std::string takeError(GError* error, std::string_view what) {
    std::string message(what);
    if (error) {
        message += ": ";
        message += error->message;
        g_error_free(error);
    }
    return message;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::string rasterizeSvg(std::string_view svg, Size size, double scale) {
    if (!std::isfinite(scale) || scale <= 0 || scale > 8)
        throw RenderError("the PNG scale must lie in (0, 8]");
    const int width = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-9)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-9)));
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || width > 16384 || height > 16384)
        throw RenderError("the picture is too large to rasterize");

    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle)
        throw RenderError(takeError(error, "librsvg cannot read the SVG"));

    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw RenderError("cairo cannot make the image");
    std::unique_ptr<cairo_t, ContextRelease> cairo(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, size.width * scale, size.height * scale};
    if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error))
        throw RenderError(takeError(error, "librsvg cannot draw the SVG"));
    cairo_surface_flush(surface.get());

    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), appendToString, &png) != CAIRO_STATUS_SUCCESS)
        throw RenderError("cairo cannot write the PNG");
    return png;
}

std::string writePng(const Picture& picture, double scale) {
    // The rasterizer reads no embedded faces; it finds the installed fonts by their family names.
    return rasterizeSvg(writeSvg(picture, {.embedFaces = false}), picture.size, scale);
}

} // namespace tessary::render
