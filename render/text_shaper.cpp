#include "render/text_shaper.h"

#include <algorithm>
#include <functional>
#include <hb.h>

namespace tessary::render {
namespace {

// Decodes the code point at `pos`; invalid bytes count as one code point each.
char32_t codePointAt(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || pos + length > text.size())
        return 0xFFFD;
    char32_t cp = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i)
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    return cp;
}

bool isBreakingSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\u1680' || (cp >= U'\u2000' && cp <= U'\u2006')
           || (cp >= U'\u2008' && cp <= U'\u200A') || cp == U'\u205F' || cp == U'\u3000';
}

bool isNewline(char32_t cp) {
    return cp == U'\n' || cp == U'\r' || cp == U'\u2028' || cp == U'\u2029';
}

const hb_feature_t tabularFeature{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START,
                                  HB_FEATURE_GLOBAL_END};

} // namespace

std::size_t TextShaper::KeyHash::operator()(const Key& key) const noexcept {
    const std::size_t h = std::hash<std::string_view>{}(key.text);
    return h ^ (static_cast<std::size_t>(key.weight) * 0x9E3779B97F4A7C15ull)
           ^ (key.tabularDigits ? 0x5bd1e995u : 0u);
}

TextShaper& TextShaper::shared() {
    static TextShaper* shaper = new TextShaper;
    return *shaper;
}

ShapedText TextShaper::shapeUncached(FontWeight weight, bool tabularDigits, std::string_view text) {
    const FontFace& face = FontFace::get(weight);
    ShapedText shaped;
    shaped.text = std::string(text);
    if (text.empty())
        return shaped;

    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, shaped.text.data(), static_cast<int>(shaped.text.size()), 0,
                       static_cast<int>(shaped.text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.harfBuzzFont(), buffer, tabularDigits ? &tabularFeature : nullptr, tabularDigits ? 1 : 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    // Glyphs come in visual order; gather their advances per cluster, then put clusters in text order.
    std::vector<std::pair<std::uint32_t, double>> glyphs(count);
    for (unsigned i = 0; i < count; ++i)
        glyphs[i] = {infos[i].cluster, positions[i].x_advance / face.unitsPerEm()};
    hb_buffer_destroy(buffer);
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    for (const auto& [cluster, advance] : glyphs) {
        if (!shaped.clusters.empty() && shaped.clusters.back().begin == cluster)
            shaped.clusters.back().advance += advance;
        else
            shaped.clusters.push_back({.begin = cluster, .advance = advance});
    }
    for (std::size_t i = 0; i < shaped.clusters.size(); ++i) {
        auto& c = shaped.clusters[i];
        c.end = i + 1 < shaped.clusters.size() ? shaped.clusters[i + 1].begin
                                               : static_cast<std::uint32_t>(shaped.text.size());
        const char32_t first = codePointAt(shaped.text, c.begin);
        c.newline = isNewline(first);
        c.space = !c.newline && isBreakingSpace(first);
        if (c.newline)
            c.advance = 0;
        shaped.width += c.advance;
    }
    return shaped;
}

std::shared_ptr<const ShapedText> TextShaper::shape(FontWeight weight, bool tabularDigits,
                                                    std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(Key{weight, tabularDigits, text}); it != cache_.end())
            return it->second;
    }
    auto shaped = std::make_shared<const ShapedText>(shapeUncached(weight, tabularDigits, text));
    std::lock_guard lock(mutex_);
    if (cache_.size() >= capacity)
        cache_.clear();
    cache_.emplace(Key{weight, tabularDigits, shaped->text}, shaped);
    return shaped;
}

double TextShaper::ellipsisWidth(FontWeight weight) {
    return shape(weight, false, "\u2026")->width;
}

} // namespace tessary::render
