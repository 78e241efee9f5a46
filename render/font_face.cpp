#include "render/font_face.h"

#include "render/render_error.h"

#include <ft2build.h>
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <mutex>
#include <string>

namespace tessary::render {
namespace {

constexpr std::string_view fontDirectory = "/usr/share/fonts/opentype/inter/";

FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            throw RenderError("cannot start FreeType");
        return lib;
    }();
    return library;
}

} // namespace

FontFace::FontFace(std::string_view fileName, int cssWeight) : cssWeight_(cssWeight) {
    const std::string path = std::string(fontDirectory) + std::string(fileName);
    FT_Face face = nullptr;
    if (FT_New_Face(freeType(), path.c_str(), 0, &face) != 0)
        throw RenderError("cannot open the system font " + path + " (Debian package fonts-inter)");
    unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const double em = unitsPerEm_;
    metrics_.ascender = face->ascender / em;
    metrics_.descender = -face->descender / em;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    metrics_.capHeight = os2 && os2->sCapHeight > 0 ? os2->sCapHeight / em : 0.7;
    // The face belongs to the HarfBuzz font from here on; shaping uses HarfBuzz's own OpenType
    // functions, which scale linearly and need no hinting.
    font_ = hb_ft_font_create_referenced(face);
    FT_Done_Face(face);
    hb_ot_font_set_funcs(font_);
    hb_font_set_scale(font_, static_cast<int>(unitsPerEm_), static_cast<int>(unitsPerEm_));
    hb_font_make_immutable(font_);
}

const FontFace& FontFace::get(FontWeight weight) {
    static std::once_flag regularOnce, semiboldOnce;
    static const FontFace* regular = nullptr;
    static const FontFace* semibold = nullptr;
    if (weight == FontWeight::semibold) {
        std::call_once(semiboldOnce, [] { semibold = new FontFace("Inter-SemiBold.otf", 600); });
        return *semibold;
    }
    std::call_once(regularOnce, [] { regular = new FontFace("Inter-Regular.otf", 400); });
    return *regular;
}

} // namespace tessary::render
