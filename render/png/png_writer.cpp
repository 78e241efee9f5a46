#include "render/png/png_writer.h"

#include "render/assets/vector_asset.h"
#include "render/geometry/svg_path_data.h"
#include "render/png/pixel_arena.h"
#include "render/png/png_encoder.h"
#include "render/render_error.h"
#include "render/text/font_face.h"

#include <algorithm>
#include <array>
#include <cairo-ft.h>
#include <cairo.h>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <variant>

namespace tessary::render::png {
namespace {

constexpr int largestSide = 16384;
constexpr double curveTolerance = 0.02; // in pixels

struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternRelease {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

// A symbol's paths, read once per process (symbols live as long as it).
const geometry::Path& symbolPath(const assets::SymbolPath& path) {
    static std::mutex mutex;
    static std::map<const char*, geometry::Path> read;
    std::lock_guard lock(mutex);
    auto it = read.find(path.data.data());
    if (it == read.end())
        it = read.emplace(path.data.data(), geometry::parseSvgPathData(path.data)).first;
    return it->second;
}

// An image asset, read once per process (assets live as long as it); an asset that cannot be read
// keeps its message and throws it each time it is drawn.
const assets::VectorAsset& vectorAsset(const draw::DrawImage::AssetImage& asset) {
    static std::mutex mutex;
    static std::map<std::pair<const char*, std::size_t>, std::variant<assets::VectorAsset, std::string>> read;
    std::lock_guard lock(mutex);
    auto [it, inserted] = read.try_emplace({asset.svg.data(), asset.svg.size()});
    if (inserted) {
        try {
            it->second = assets::parseVectorAsset(asset.svg, asset.name);
        } catch (const RenderError& error) {
            it->second = std::string(error.what());
        }
    }
    if (const auto* message = std::get_if<std::string>(&it->second))
        throw RenderError(*message);
    return std::get<assets::VectorAsset>(it->second);
}

void appendPath(cairo_t* cr, const geometry::Path& path) {
    for (const geometry::PathElement& e : path) {
        switch (e.kind) {
        case geometry::PathElement::Kind::move:
            cairo_move_to(cr, e.to.x, e.to.y);
            break;
        case geometry::PathElement::Kind::line:
            cairo_line_to(cr, e.to.x, e.to.y);
            break;
        case geometry::PathElement::Kind::cubic:
            cairo_curve_to(cr, e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.to.x, e.to.y);
            break;
        case geometry::PathElement::Kind::close:
            cairo_close_path(cr);
            break;
        }
    }
}

// A shape's outline as the current path: a circle as a true circle (as SVG's <circle> draws it).
void appendShape(cairo_t* cr, const geometry::ShapeGeometry& shape) {
    cairo_new_path(cr);
    if (shape.kind == ui::ShapeNode::Kind::circle) {
        const geometry::Rect& r = shape.rect;
        const double radius = std::max(0.0, std::min(r.width, r.height) / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, r.x + r.width / 2, r.y + r.height / 2, radius, 0, 2 * std::numbers::pi);
        cairo_close_path(cr);
        return;
    }
    appendPath(cr, shapePath(shape));
}

void setColor(cairo_t* cr, const display::Rgba& c, double opacity = 1) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * opacity);
}

void addStops(cairo_pattern_t* pattern, const std::vector<assets::GradientStop>& stops, double opacity) {
    for (const assets::GradientStop& s : stops)
        cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.color.red, s.color.green, s.color.blue,
                                          s.color.alpha * opacity);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// A gradient as a cairo pattern for the current path; none where a bounding-box gradient meets a path
// without area (which SVG leaves unpainted).
Pattern gradientPattern(cairo_t* cr, const assets::LinearGradient* linear,
                        const assets::RadialGradient* radial, double opacity) {
    Pattern pattern(
        linear ? cairo_pattern_create_linear(linear->from.x, linear->from.y, linear->to.x, linear->to.y)
               : cairo_pattern_create_radial(radial->focus.x, radial->focus.y, 0, radial->center.x,
                                             radial->center.y, radial->radius));
    addStops(pattern.get(), linear ? linear->stops : radial->stops, opacity);
    if (!(linear ? linear->userSpace : radial->userSpace)) {
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        if (x1 - x0 <= 0 || y1 - y0 <= 0)
            return nullptr;
        // The pattern's coordinates are fractions of the bounding box.
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, 1 / (x1 - x0), 1 / (y1 - y0));
        cairo_matrix_translate(&matrix, -x0, -y0);
        cairo_pattern_set_matrix(pattern.get(), &matrix);
    }
    return pattern;
}

// An image surface over pixels that the caller owns.
Surface surfaceOver(const PixelBlock& pixels) {
    Surface surface(cairo_image_surface_create_for_data(pixels.data, CAIRO_FORMAT_ARGB32, pixels.width,
                                                        pixels.height, pixels.stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw RenderError("cairo cannot make an image of " + std::to_string(pixels.width) + " × "
                          + std::to_string(pixels.height) + " pixels");
    return surface;
}

RasterImage blankImage(int width, int height) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
}

// A face of the layout as a cairo face, made from the same file through FreeType, once per process (faces
// live as long as it). Glyphs are drawn unhinted, at the positions the layout gave them; colour faces
// (emoji) with their own colours.
cairo_font_face_t* cairoFace(const text::FontFace& face) {
    static std::mutex mutex;
    static std::map<const text::FontFace*, cairo_font_face_t*> made;
    static FT_Library library = nullptr;
    std::lock_guard lock(mutex);
    if (const auto it = made.find(&face); it != made.end())
        return it->second;
    if (!library && FT_Init_FreeType(&library) != 0)
        throw RenderError("cannot start FreeType");
    if (face.path().empty())
        throw RenderError("the face " + face.id() + " has no font file to draw its glyphs from");
    FT_Face ftFace = nullptr;
    if (FT_New_Face(library, face.path().c_str(), static_cast<FT_Long>(face.index()), &ftFace) != 0)
        throw RenderError("cannot open the font file " + face.path());
    const int loadFlags = FT_LOAD_NO_HINTING | (face.colour() ? FT_LOAD_COLOR : 0);
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, loadFlags);
    // The FreeType face lives as long as the cairo face that draws with it.
    static const cairo_user_data_key_t faceKey{};
    if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS
        || cairo_font_face_set_user_data(cairoFace, &faceKey, ftFace, [](void* f) {
               FT_Done_Face(static_cast<FT_Face>(f));
           }) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(ftFace);
        throw RenderError("cairo cannot draw with the font file " + face.path());
    }
    made.emplace(&face, cairoFace);
    return cairoFace;
}

// Grey antialiasing, no hinting and unhinted metrics: glyphs keep the outlines and places the layout
// measured, as a browser draws the SVG's text.
const cairo_font_options_t* fontOptions() {
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        return o;
    }();
    return options;
}

// How a command changes the depth of groups: +1 for a group's beginning, -1 for its end.
constexpr int nesting(const draw::DrawShape&) {
    return 0;
}
constexpr int nesting(const draw::DrawText&) {
    return 0;
}
constexpr int nesting(const draw::DrawImage&) {
    return 0;
}
constexpr int nesting(const draw::BeginClip&) {
    return 1;
}
constexpr int nesting(const draw::BeginOpacity&) {
    return 1;
}
constexpr int nesting(const draw::BeginBlur&) {
    return 1;
}
constexpr int nesting(const draw::BeginTransform&) {
    return 1;
}
constexpr int nesting(const draw::BeginColorMatrix&) {
    return 1;
}
constexpr int nesting(const draw::EndGroup&) {
    return -1;
}

// Maps every pixel's straight sRGB components (0...1) through the 4 × 5 matrix, as SVG's feColorMatrix
// does with color-interpolation-filters sRGB.
void applyColorMatrix(const PixelBlock& pixels, const std::array<double, 20>& m) {
    for (int y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels.data + std::ptrdiff_t{y} * pixels.stride);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = row[x];
            const double a = (p >> 24) / 255.0;
            double in[4] = {0, 0, 0, a};
            if (a > 0)
                for (int c = 0; c < 3; ++c)
                    in[c] = std::min(1.0, ((p >> (16 - 8 * c)) & 255) / 255.0 / a);
            double out[4];
            for (int r = 0; r < 4; ++r)
                out[r] = std::clamp(m[5 * r] * in[0] + m[5 * r + 1] * in[1] + m[5 * r + 2] * in[2]
                                        + m[5 * r + 3] * in[3] + m[5 * r + 4],
                                    0.0, 1.0);
            const auto channel = [&](double v) {
                return static_cast<std::uint32_t>(std::lround(v * out[3] * 255));
            };
            row[x] = static_cast<std::uint32_t>(std::lround(out[3] * 255)) << 24 | channel(out[0]) << 16
                     | channel(out[1]) << 8 | channel(out[2]);
        }
    }
}

// Walks the draw list once, drawing into the picture's image or, inside a blur, into the blur's own.
class CairoPainter {
public:
    CairoPainter(const PixelBlock& target, geometry::Size size)
        : surface_(surfaceOver(target)), base_(cairo_create(surface_.get())), imageWidth_(target.width),
          imageHeight_(target.height) {
        cairo_scale(base_.get(), target.width / size.width, target.height / size.height);
        // Curves flattened to within a fiftieth of a pixel rather than cairo's tenth, so that a circle's
        // edge pixels mirror each other.
        cairo_set_tolerance(base_.get(), curveTolerance);
    }

    void draw(const draw::DrawCommand& command) {
        // Inside a group that shows nothing, only the group structure is followed.
        if (hiddenDepth_ > 0) {
            hiddenDepth_ += std::visit([](const auto& c) { return nesting(c); }, command);
            return;
        }
        std::visit([&](const auto& c) { paint(c); }, command);
    }

    void finish() {
        if (!groups_.empty() || hiddenDepth_ != 0)
            throw RenderError("the draw list leaves a group open");
        cairo_surface_flush(surface_.get());
        if (cairo_status(base_.get()) != CAIRO_STATUS_SUCCESS)
            throw RenderError(std::string("cairo cannot draw the picture: ")
                              + cairo_status_to_string(cairo_status(base_.get())));
    }

private:
    // A group drawn into pixels of its own, then changed as a whole and laid onto what lies under it: a
    // blur (a Gaussian of `deviation` pixels) or a colour matrix. It covers the group's bounds, placed at
    // `x`, `y` in the picture's pixels.
    struct Blur {
        double deviation;
    };
    struct ColorMatrix {
        std::array<double, 20> matrix;
    };
    struct Layer {
        PixelArena::Mark mark; // where the arena stood before the layer's pixels
        PixelBlock pixels;
        Surface surface;
        Context context;
        int x;
        int y;
        bool shows; // false when its bounds hold no pixel of the picture
        std::variant<Blur, ColorMatrix> effect;
    };
    struct Group {
        enum class Kind { clip, opacity, transform, layer } kind;
        double opacity = 1;
        std::unique_ptr<Layer> layer;
    };

    cairo_t* cr() const {
        for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
            if (it->layer)
                return it->layer->context.get();
        return base_.get();
    }

    // A layer over `bounds` (in the current coordinates), reaching at most `margin` pixels beyond the
    // picture: content further out cannot change what the picture shows.
    std::unique_ptr<Layer> openLayer(const geometry::Rect& bounds, double margin) {
        cairo_t* parent = cr();
        double x0 = bounds.x, y0 = bounds.y, x1 = bounds.maxX(), y1 = bounds.maxY();
        cairo_user_to_device(parent, &x0, &y0);
        cairo_user_to_device(parent, &x1, &y1);
        const auto clampTo = [](double v, double low, double high) {
            return static_cast<int>(std::clamp(std::isfinite(v) ? v : 0.0, low, high));
        };
        const int left = clampTo(std::floor(std::min(x0, x1)), -margin, imageWidth_ + margin);
        const int top = clampTo(std::floor(std::min(y0, y1)), -margin, imageHeight_ + margin);
        const int right = clampTo(std::ceil(std::max(x0, x1)), -margin, imageWidth_ + margin);
        const int bottom = clampTo(std::ceil(std::max(y0, y1)), -margin, imageHeight_ + margin);

        auto layer = std::make_unique<Layer>();
        PixelArena& arena = PixelArena::local();
        layer->mark = arena.mark();
        const int width = std::max(1, right - left), height = std::max(1, bottom - top);
        layer->pixels = {arena.allocate(std::size_t{4} * static_cast<std::size_t>(width)
                                            * static_cast<std::size_t>(height),
                                        true),
                         width, height, width * 4};
        layer->surface = surfaceOver(layer->pixels);
        layer->context.reset(cairo_create(layer->surface.get()));
        layer->x = left;
        layer->y = top;
        layer->shows = right > left && bottom > top;
        cairo_matrix_t matrix;
        cairo_get_matrix(parent, &matrix);
        matrix.x0 -= left;
        matrix.y0 -= top;
        cairo_set_matrix(layer->context.get(), &matrix);
        cairo_set_tolerance(layer->context.get(), curveTolerance);
        return layer;
    }

    // Pixels per unit of the current coordinates.
    double currentScale() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr(), &m);
        return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    }

    void paint(const draw::DrawShape& shape) {
        cairo_t* c = cr();
        setColor(c, shape.color);
        if (!shape.strokeWidth) {
            appendShape(c, shape.geometry);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
            cairo_fill(c);
            return;
        }
        // Kept inside the outline: drawn along the outline moved in by half the width.
        appendShape(c, insetShape(shape.geometry, *shape.strokeWidth / 2));
        cairo_set_line_width(c, *shape.strokeWidth);
        cairo_stroke(c);
    }

    // The glyphs the layout shaped, each where the layout put it, in the faces it chose: no text is laid
    // out again here.
    void paint(const draw::DrawText& text) {
        cairo_t* c = cr();
        setColor(c, text.color);
        cairo_set_font_options(c, fontOptions());
        cairo_set_font_size(c, text.fontSize);
        std::vector<cairo_glyph_t>& glyphs = glyphScratch_;
        for (const draw::DrawText::Run& run : text.runs) {
            if (run.glyphs.empty())
                continue;
            cairo_set_font_face(c, cairoFace(*run.face));
            glyphs.clear();
            for (const draw::DrawText::Glyph& g : run.glyphs)
                glyphs.push_back({g.id, text.origin.x + g.x, text.origin.y + g.y});
            cairo_show_glyphs(c, glyphs.data(), static_cast<int>(glyphs.size()));
        }
    }

    void paint(const draw::DrawImage& image) {
        cairo_t* c = cr();
        const geometry::Rect& f = image.frame;
        if (const auto* symbol = std::get_if<draw::DrawImage::SymbolImage>(&image.source)) {
            const assets::Symbol& s = *symbol->symbol;
            cairo_save(c);
            cairo_translate(c, f.x, f.y);
            cairo_scale(c, f.width / s.designWidth(), f.height / s.designHeight());
            setColor(c, symbol->color);
            for (const assets::SymbolPath& path : s.paths) {
                cairo_new_path(c);
                appendPath(c, symbolPath(path));
                cairo_set_fill_rule(c, path.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                cairo_fill(c);
            }
            cairo_restore(c);
            return;
        }
        const assets::VectorAsset& asset = vectorAsset(std::get<draw::DrawImage::AssetImage>(image.source));
        if (f.width <= 0 || f.height <= 0)
            return;
        cairo_save(c);
        // Stretched to the frame, and cut at its edges, as a nested SVG viewport is.
        cairo_rectangle(c, f.x, f.y, f.width, f.height);
        cairo_clip(c);
        cairo_translate(c, f.x, f.y);
        cairo_scale(c, f.width / asset.viewBox.width, f.height / asset.viewBox.height);
        cairo_translate(c, -asset.viewBox.x, -asset.viewBox.y);
        for (const assets::AssetShape& shape : asset.shapes) {
            cairo_new_path(c);
            appendPath(c, shape.path);
            cairo_set_fill_rule(c, shape.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            Pattern pattern;
            if (const auto* color = std::get_if<display::Rgba>(&shape.fill)) {
                setColor(c, *color, shape.opacity);
            } else {
                pattern = gradientPattern(c, std::get_if<assets::LinearGradient>(&shape.fill),
                                          std::get_if<assets::RadialGradient>(&shape.fill), shape.opacity);
                if (!pattern)
                    continue;
                cairo_set_source(c, pattern.get());
            }
            cairo_fill(c);
        }
        cairo_restore(c);
    }

    void paint(const draw::BeginClip& clip) {
        cairo_t* c = cr();
        cairo_save(c);
        appendShape(c, clip.shape);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        cairo_clip(c);
        groups_.push_back({Group::Kind::clip});
    }

    void paint(const draw::BeginOpacity& group) {
        if (!(group.opacity > 0)) {
            ++hiddenDepth_;
            return;
        }
        cairo_t* c = cr();
        // At full opacity the group changes nothing and costs no layer.
        if (group.opacity >= 1)
            cairo_save(c);
        else
            cairo_push_group(c);
        groups_.push_back({Group::Kind::opacity, std::min(1.0, group.opacity)});
    }

    void paint(const draw::BeginBlur& blur) {
        const double deviation = blur.radius / 2 * currentScale();
        auto layer = openLayer(blur.bounds, std::ceil(deviation * 3) + 1);
        layer->effect = Blur{deviation};
        groups_.push_back({Group::Kind::layer, 1, std::move(layer)});
    }

    void paint(const draw::BeginColorMatrix& group) {
        auto layer = openLayer(group.bounds, 0);
        layer->effect = ColorMatrix{group.matrix};
        groups_.push_back({Group::Kind::layer, 1, std::move(layer)});
    }

    void paint(const draw::BeginTransform& transform) {
        cairo_t* c = cr();
        cairo_save(c);
        cairo_translate(c, transform.origin.x, transform.origin.y);
        cairo_scale(c, transform.scale, transform.scale);
        groups_.push_back({Group::Kind::transform});
    }

    void paint(const draw::EndGroup&) {
        if (groups_.empty())
            throw RenderError("the draw list ends a group it did not begin");
        Group group = std::move(groups_.back());
        groups_.pop_back();
        cairo_t* c = cr();
        switch (group.kind) {
        case Group::Kind::clip:
            cairo_restore(c);
            break;
        case Group::Kind::opacity:
            if (group.opacity >= 1) {
                cairo_restore(c);
            } else {
                cairo_pop_group_to_source(c);
                cairo_paint_with_alpha(c, group.opacity);
            }
            break;
        case Group::Kind::transform:
            cairo_restore(c);
            break;
        case Group::Kind::layer: {
            Layer& layer = *group.layer;
            if (layer.shows) {
                cairo_surface_flush(layer.surface.get());
                std::visit([&](const auto& effect) { apply(effect, layer.pixels); }, layer.effect);
                cairo_surface_mark_dirty(layer.surface.get());
                cairo_save(c);
                cairo_identity_matrix(c);
                cairo_set_source_surface(c, layer.surface.get(), layer.x, layer.y);
                cairo_paint(c);
                cairo_restore(c);
            }
            layer.context.reset();
            layer.surface.reset();
            PixelArena::local().release(layer.mark);
            break;
        }
        }
    }

    static void apply(const Blur& blur, const PixelBlock& pixels) { blurGaussian(pixels, blur.deviation); }
    static void apply(const ColorMatrix& colors, const PixelBlock& pixels) {
        applyColorMatrix(pixels, colors.matrix);
    }

    std::vector<cairo_glyph_t> glyphScratch_;
    Surface surface_;
    Context base_;
    int imageWidth_;
    int imageHeight_;
    std::vector<Group> groups_;
    int hiddenDepth_ = 0;
};

void drawPicture(const draw::Picture& picture, const PixelBlock& target) {
    CairoPainter painter(target, picture.size);
    for (const draw::DrawCommand& command : picture.commands)
        painter.draw(command);
    painter.finish();
}

} // namespace

PixelSize pixelSize(geometry::Size size, int scale) {
    if (scale < 1 || scale > 3)
        throw RenderError("the PNG scale must be 1, 2 or 3 pixels per point, not " + std::to_string(scale));
    if (!(size.width > 0) || !(size.height > 0))
        throw RenderError("the picture has no area to rasterize");
    const auto side = [&](double points) {
        const double pixels = points * scale;
        if (!std::isfinite(pixels) || pixels > largestSide)
            throw RenderError("the picture is too large to rasterize");
        return std::max(1, static_cast<int>(std::lround(pixels)));
    };
    return {side(size.width), side(size.height)};
}

RasterImage rasterize(const draw::Picture& picture, int scale) {
    const PixelSize pixels = pixelSize(picture.size, scale);
    RasterImage image = blankImage(pixels.width, pixels.height);
    const PixelArenaScope scope;
    drawPicture(picture, image.block());
    return image;
}

std::string writePng(const draw::Picture& picture, int scale) {
    const PixelSize pixels = pixelSize(picture.size, scale);
    const PixelArenaScope scope;
    const PixelBlock target{
        PixelArena::local().allocate(std::size_t{4} * static_cast<std::size_t>(pixels.width)
                                         * static_cast<std::size_t>(pixels.height),
                                     true),
        pixels.width, pixels.height, pixels.width * 4};
    drawPicture(picture, target);
    return encodePng(target);
}

} // namespace tessary::render::png
