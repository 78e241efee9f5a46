#pragma once

#include "render/geometry/geometry.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct hb_face_t;
struct hb_font_t;

namespace tessary::render::text {

// The system font's cuts that the views use. The system font is Inter; its rounded design has no cut
// of its own, so a rounded font is drawn with the same faces.
enum class FontWeight { regular, semibold };

// Vertical measures of a face, in ems.
struct FontMetrics {
    double ascender;  // above the baseline
    double descender; // below the baseline, positive
    double capHeight;
    friend constexpr bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// One face of a font file (a file, and the face's index in it when the file is a collection): FreeType
// reads its names and metrics, HarfBuzz shapes with it. Faces are opened on first use, once per process,
// and live until it ends, so a `const FontFace*` stays valid everywhere (draw lists hold them).
//
// A writer that draws glyphs opens the same file itself: `path()` and `index()` are what FreeType's
// FT_New_Face takes. `id()` is a short stable name for the face ("Inter-SemiBold",
// "NotoSansCJK-Regular-2"): letters, digits and hyphens only, the same in every process.
class FontFace {
public:
    // The system font's face of `weight`; throws RenderError when its file is missing.
    [[nodiscard]] static const FontFace& system(FontWeight weight);
    [[nodiscard]] static const FontFace& get(FontWeight weight) { return system(weight); }
    // The face `index` of the font file at `path`; null when the file cannot be read as a font.
    [[nodiscard]] static const FontFace* open(const std::string& path, unsigned index = 0);
    // A face that no file backs, for measurers that set text without fonts (fixtures): it covers
    // nothing, and writers can neither embed nor draw it.
    [[nodiscard]] static const FontFace& unbacked(std::string_view id, const FontMetrics& metrics);

    [[nodiscard]] hb_font_t* harfBuzzFont() const { return font_; } // scaled to one unit per font unit
    [[nodiscard]] hb_face_t* harfBuzzFace() const { return face_; }
    [[nodiscard]] double unitsPerEm() const { return unitsPerEm_; }
    [[nodiscard]] const FontMetrics& metrics() const { return metrics_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] unsigned index() const { return index_; }
    [[nodiscard]] const std::string& id() const { return id_; }
    [[nodiscard]] const std::string& family() const { return family_; } // the family name the file gives
    [[nodiscard]] int cssWeight() const { return cssWeight_; }          // 400 regular, 700 bold, ...
    [[nodiscard]] bool colour() const { return colour_; } // its glyphs are colour bitmaps (emoji)
    // Whether the face has a glyph of its own for `c`.
    [[nodiscard]] bool covers(char32_t c) const;
    // The ink of glyph `id`, in ems from its pen position on the baseline (x to the right, y downwards):
    // none for a glyph that draws nothing, or a face that no file backs. Safe to call from several
    // threads.
    [[nodiscard]] std::optional<geometry::Rect> ink(std::uint32_t id) const;

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

private:
    FontFace() = default;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    double unitsPerEm_ = 1000;
    FontMetrics metrics_{};
    std::string path_;
    unsigned index_ = 0;
    std::string id_;
    std::string family_;
    int cssWeight_ = 400;
    bool colour_ = false;
    // The ink of every glyph asked for so far. HarfBuzz works a CFF glyph's outline (Inter's) out again
    // each time: asking it for every glyph a picture draws made drawing a recording's seven
    // presentations 2.5 times as slow (bench_render BM_Recording_LayoutAndSvgSeven, medians of five
    // interleaved runs: 256 µs, against 102 µs before the ink was looked at and 108 µs with this).
    mutable std::mutex inkMutex_;
    mutable std::unordered_map<std::uint32_t, std::optional<geometry::Rect>> inks_;
};

} // namespace tessary::render::text
