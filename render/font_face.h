#pragma once

#include <string_view>

struct hb_font_t;

namespace tessary::render {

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

// One face of the system font: FreeType reads the file and its metrics, HarfBuzz shapes with it. Faces
// are opened on first use, once per process, and live until it ends.
class FontFace {
public:
    [[nodiscard]] static const FontFace& get(FontWeight weight); // throws RenderError if the file is missing

    [[nodiscard]] hb_font_t* harfBuzzFont() const { return font_; } // scaled to one unit per font unit
    [[nodiscard]] double unitsPerEm() const { return unitsPerEm_; }
    [[nodiscard]] const FontMetrics& metrics() const { return metrics_; }
    [[nodiscard]] std::string_view family() const { return "Inter"; }
    [[nodiscard]] int cssWeight() const { return cssWeight_; }

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

private:
    FontFace(std::string_view path, int cssWeight);
    hb_font_t* font_ = nullptr;
    double unitsPerEm_ = 1000;
    FontMetrics metrics_{};
    int cssWeight_;
};

} // namespace tessary::render
