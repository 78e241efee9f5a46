#pragma once

#include "render/svg/font_usage.h"

#include <optional>
#include <string>

namespace tessary::render::svg {

// A font file cut down to the characters and glyphs of `face` (HarfBuzz's subsetter): outlines, the
// layout tables' lookups that reach them (ligatures, contextual forms, kerning, tabular figures) and
// colour bitmaps; hinting dropped. None when the file cannot be read or subset.
struct FontSubset {
    std::string bytes;
    std::string_view mediaType; // "font/otf" or "font/ttf"
    std::string_view format;    // the CSS src format: "opentype" or "truetype"
};
[[nodiscard]] std::optional<FontSubset> subsetFace(const FontUsage::Face& face);

} // namespace tessary::render::svg
