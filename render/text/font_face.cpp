#include "render/text/font_face.h"

#include "render/render_error.h"

#include <ft2build.h>
#include <hb-ot.h>
#include <hb.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tessary::render::text {
namespace {

constexpr std::string_view systemFontDirectory = "/usr/share/fonts/opentype/inter/";

FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw RenderError("cannot start FreeType");
        return lib;
    }();
    return library;
}

// The file's name without folder and extension, and the face's index when it is not the first, in
// letters, digits and hyphens.
std::string faceId(const std::string& path, unsigned index) {
    std::string_view name = path;
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    std::string id;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        id += plain ? c : '-';
    }
    if (index > 0)
        id += '-' + std::to_string(index);
    return id.empty() ? "face" : id;
}

std::mutex registryMutex;

} // namespace

// Opened under registryMutex by the registry below; never destroyed.
const FontFace* FontFace::open(const std::string& path, unsigned index) {
    // Never destroyed, as the faces it holds live until the process ends.
    static auto& opened = *new std::map<std::pair<std::string, unsigned>, const FontFace*>;
    std::lock_guard lock(registryMutex);
    auto [it, inserted] = opened.try_emplace({path, index}, nullptr);
    if (!inserted)
        return it->second;

    FT_Face ft = nullptr;
    if (FT_New_Face(freeType(), path.c_str(), static_cast<FT_Long>(index), &ft) != 0)
        return nullptr;
    std::unique_ptr<FontFace> face(new FontFace);
    face->path_ = path;
    face->index_ = index;
    face->id_ = faceId(path, index);
    face->unitsPerEm_ = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    const double em = face->unitsPerEm_;
    face->metrics_.ascender = ft->ascender / em;
    face->metrics_.descender = -ft->descender / em;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    face->metrics_.capHeight = os2 && os2->sCapHeight > 0 ? os2->sCapHeight / em : 0.7;
    face->cssWeight_ = os2 && os2->usWeightClass >= 100 && os2->usWeightClass <= 1000 ? os2->usWeightClass
                       : (ft->style_flags & FT_STYLE_FLAG_BOLD)                       ? 700
                                                                                      : 400;
    face->family_ = ft->family_name ? ft->family_name : face->id_;
    FT_Done_Face(ft);

    // HarfBuzz reads the file mapped, with its own OpenType functions, which scale linearly and need
    // no hinting.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob)
        return nullptr;
    face->face_ = hb_face_create(blob, index);
    hb_blob_destroy(blob);
    hb_face_make_immutable(face->face_);
    face->font_ = hb_font_create(face->face_);
    hb_ot_font_set_funcs(face->font_);
    hb_font_set_scale(face->font_, static_cast<int>(face->unitsPerEm_), static_cast<int>(face->unitsPerEm_));
    hb_font_make_immutable(face->font_);
    face->colour_ = hb_ot_color_has_png(face->face_) || hb_ot_color_has_layers(face->face_);
    it->second = face.release();
    return it->second;
}

const FontFace& FontFace::unbacked(std::string_view id, const FontMetrics& metrics) {
    static auto& made = *new std::map<std::string, const FontFace*, std::less<>>;
    std::lock_guard lock(registryMutex);
    auto it = made.find(id);
    if (it == made.end()) {
        auto* face = new FontFace;
        face->id_ = std::string(id);
        face->family_ = face->id_;
        face->metrics_ = metrics;
        it = made.emplace(face->id_, face).first;
    }
    return *it->second;
}

bool FontFace::covers(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return font_ && hb_font_get_nominal_glyph(font_, c, &glyph);
}

std::optional<geometry::Rect> FontFace::ink(std::uint32_t id) const {
    if (!font_)
        return std::nullopt;
    std::lock_guard lock(inkMutex_);
    if (const auto known = inks_.find(id); known != inks_.end())
        return known->second;
    hb_glyph_extents_t extents{};
    std::optional<geometry::Rect> ink;
    if (hb_font_get_glyph_extents(font_, id, &extents) && extents.width != 0 && extents.height != 0) {
        // HarfBuzz measures from the top left, y upwards: its height is negative.
        const double em = unitsPerEm_;
        const double left = std::min(extents.x_bearing, extents.x_bearing + extents.width) / em;
        const double top = -std::max(extents.y_bearing, extents.y_bearing + extents.height) / em;
        ink = geometry::Rect{left, top, std::abs(extents.width) / em, std::abs(extents.height) / em};
    }
    inks_.emplace(id, ink);
    return ink;
}

const FontFace& FontFace::system(FontWeight weight) {
    const auto load = [](std::string_view file) {
        const std::string path = std::string(systemFontDirectory) + std::string(file);
        const FontFace* face = open(path);
        if (!face)
            throw RenderError("cannot open the system font " + path + " (Debian package fonts-inter)");
        return face;
    };
    if (weight == FontWeight::semibold) {
        static const FontFace* semibold = load("Inter-SemiBold.otf");
        return *semibold;
    }
    static const FontFace* regular = load("Inter-Regular.otf");
    return *regular;
}

} // namespace tessary::render::text
