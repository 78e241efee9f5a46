#include "render/text/text_runs.h"

#include <algorithm>
#include <cmath>
#include <fribidi.h>
#include <hb.h>
#include <utf8proc.h>

namespace tessary::render::text {
namespace {

struct Decoded {
    std::u32string codePoints;
    std::vector<std::uint32_t> offsets; // byte offset of each code point, then the end
};

// Well-formed UTF-8 decoded; every byte that is not part of a well-formed character is one U+FFFD.
Decoded decode(std::string_view text) {
    Decoded out;
    out.codePoints.reserve(text.size());
    out.offsets.reserve(text.size() + 1);
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        out.offsets.push_back(static_cast<std::uint32_t>(i));
        if (c < 0x80) {
            out.codePoints.push_back(c);
            ++i;
            continue;
        }
        const int length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? (c <= 0xEF ? 3 : 0) : c >= 0xC2 ? 2 : 0;
        bool valid = length > 0 && i + length <= text.size();
        char32_t cp = valid ? c & (0x7F >> length) : 0;
        for (int k = 1; valid && k < length; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (valid) {
            const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            valid = cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        out.codePoints.push_back(valid ? cp : U'\uFFFD');
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    out.offsets.push_back(static_cast<std::uint32_t>(text.size()));
    return out;
}

bool isBreakingSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\u1680' || (cp >= U'\u2000' && cp <= U'\u2006')
           || (cp >= U'\u2008' && cp <= U'\u200A') || cp == U'\u205F' || cp == U'\u3000';
}

bool isNewline(char32_t cp) {
    return cp == U'\n' || cp == U'\r' || cp == U'\u2028' || cp == U'\u2029';
}

hb_script_t scriptOf(char32_t c) {
    return hb_unicode_script(hb_unicode_funcs_get_default(), c);
}

bool inherits(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// One grapheme cluster: code points [first, last) of the decoded text.
struct Grapheme {
    std::size_t first, last;
    std::uint8_t level;
    hb_script_t script;
    const FontFace* face;
};

// Code points stay in logical order; FriBidi resolves the levels of one paragraph at a time.
void resolveLevels(const std::u32string& cps, std::size_t first, std::size_t last,
                   display::LayoutDirection direction, std::vector<std::uint8_t>& levels,
                   std::uint8_t& baseLevel) {
    const auto length = static_cast<FriBidiStrIndex>(last - first);
    std::vector<FriBidiCharType> types(last - first);
    std::vector<FriBidiBracketType> brackets(last - first);
    std::vector<FriBidiLevel> resolved(last - first);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(cps.data() + first);
    fribidi_get_bidi_types(chars, length, types.data());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType base =
        direction == display::LayoutDirection::rightToLeft ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, resolved.data())
        == 0)
        std::fill(resolved.begin(), resolved.end(),
                  direction == display::LayoutDirection::rightToLeft ? 1 : 0);
    baseLevel = FRIBIDI_IS_RTL(base) ? 1 : 0;
    for (std::size_t i = first; i < last; ++i)
        levels[i] = static_cast<std::uint8_t>(resolved[i - first]);
}

} // namespace

ShapedText shapeText(std::string_view text, std::size_t end, const TextRequest& request,
                     const RunShaper& shaper, const FontMetrics& metrics) {
    end = std::min(end, text.size());
    ShapedText shaped;
    shaped.text = std::string(text.substr(0, end));
    shaped.complete = end == text.size();
    shaped.metrics = metrics;
    const Decoded decoded = decode(shaped.text);
    const std::u32string& cps = decoded.codePoints;
    const std::size_t count = cps.size();
    std::vector<std::uint8_t> levels(count, 0);

    // Paragraphs end after each paragraph separator.
    std::vector<Grapheme> graphemes;
    graphemes.reserve(count);
    for (std::size_t start = 0; start < count || shaped.paragraphs.empty();) {
        std::size_t stop = start;
        while (stop < count && fribidi_get_bidi_type(cps[stop]) != FRIBIDI_TYPE_BS)
            ++stop;
        if (stop < count)
            ++stop;
        std::uint8_t baseLevel = 0;
        if (stop > start)
            resolveLevels(cps, start, stop, request.direction, levels, baseLevel);
        else
            baseLevel = request.direction == display::LayoutDirection::rightToLeft ? 1 : 0;
        shaped.paragraphs.push_back({decoded.offsets[start], baseLevel});

        // Grapheme clusters, each with its level, script (neutral ones take their neighbour's) and face.
        const std::size_t firstGrapheme = graphemes.size();
        utf8proc_int32_t state = 0;
        for (std::size_t i = start; i < stop; ++i) {
            if (i == start
                || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cps[i - 1]),
                                                    static_cast<utf8proc_int32_t>(cps[i]), &state))
                graphemes.push_back({i, i + 1, levels[i], scriptOf(cps[i]), nullptr});
            else
                graphemes.back().last = i + 1;
        }
        hb_script_t script = HB_SCRIPT_COMMON;
        for (std::size_t g = firstGrapheme; g < graphemes.size(); ++g) {
            if (inherits(graphemes[g].script))
                graphemes[g].script = script;
            else
                script = graphemes[g].script;
        }
        for (std::size_t g = graphemes.size(); g-- > firstGrapheme;) {
            if (inherits(graphemes[g].script))
                graphemes[g].script = script;
            else
                script = graphemes[g].script;
        }
        const FontFace* previous = nullptr;
        for (std::size_t g = firstGrapheme; g < graphemes.size(); ++g) {
            const std::u32string_view cluster(cps.data() + graphemes[g].first,
                                              graphemes[g].last - graphemes[g].first);
            graphemes[g].face = previous = &shaper.faceFor(cluster, previous);
        }

        // Runs: graphemes of one level, script and face.
        std::vector<std::uint32_t> starts;
        for (std::size_t g = firstGrapheme; g < graphemes.size();) {
            std::size_t h = g + 1;
            while (h < graphemes.size() && graphemes[h].level == graphemes[g].level
                   && graphemes[h].script == graphemes[g].script && graphemes[h].face == graphemes[g].face)
                ++h;
            ShapedText::Run run{.begin = decoded.offsets[graphemes[g].first],
                                .end = decoded.offsets[graphemes[h - 1].last],
                                .level = graphemes[g].level,
                                .face = graphemes[g].face};
            starts.clear();
            for (std::size_t k = g; k < h; ++k)
                starts.push_back(decoded.offsets[graphemes[k].first]);
            shaper.shapeRun(text, run, hb_script_to_iso15924_tag(graphemes[g].script), starts);
            shaped.runs.push_back(std::move(run));
            g = h;
        }
        start = stop;
        if (start >= count)
            break;
    }

    // Clusters in logical order, from the glyphs of every run.
    std::vector<std::pair<std::uint32_t, double>> glyphs;
    for (const ShapedText::Run& run : shaped.runs) {
        const double unitsPerEm = run.face->unitsPerEm();
        for (const ShapedText::Glyph& glyph : run.glyphs)
            glyphs.emplace_back(glyph.cluster, glyph.advance / unitsPerEm);
    }
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [cluster, advance] : glyphs) {
        if (!shaped.clusters.empty() && shaped.clusters.back().begin == cluster)
            shaped.clusters.back().advance += advance;
        else
            shaped.clusters.push_back({.begin = cluster, .advance = advance});
    }
    std::size_t cp = 0;
    for (std::size_t i = 0; i < shaped.clusters.size(); ++i) {
        auto& c = shaped.clusters[i];
        c.end = i + 1 < shaped.clusters.size() ? shaped.clusters[i + 1].begin
                                               : static_cast<std::uint32_t>(shaped.text.size());
        while (cp < count && decoded.offsets[cp] < c.begin)
            ++cp;
        const char32_t first = cp < count ? cps[cp] : U'\uFFFD';
        if (cp < count) {
            std::size_t before = cp;
            while (before > 0 && FRIBIDI_IS_JOIN_SKIPPED(fribidi_get_joining_type(cps[before - 1])))
                --before;
            c.joined = before > 0 && FRIBIDI_JOINS_LEFT(fribidi_get_joining_type(cps[before - 1]))
                       && FRIBIDI_JOINS_RIGHT(fribidi_get_joining_type(first));
        }
        c.newline = isNewline(first);
        c.space = !c.newline && isBreakingSpace(first);
        if (c.newline)
            c.advance = 0;
        shaped.width += c.advance;
    }
    return shaped;
}

ShapedText shapeEnough(std::string_view text, const TextRequest& request, const RunShaper& shaper,
                       const FontMetrics& metrics) {
    constexpr std::size_t firstStart = 1024;
    const bool bounded =
        std::isfinite(request.enoughEms) || request.enoughLines != std::numeric_limits<std::size_t>::max();
    if (!bounded || text.size() <= firstStart)
        return shapeText(text, text.size(), request, shaper, metrics);
    for (std::size_t length = firstStart;; length *= 4) {
        std::size_t end = std::min(length, text.size());
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end; // a code point's first byte
        ShapedText shaped = shapeText(text, end, request, shaper, metrics);
        if (shaped.complete)
            return shaped;
        double ems = 0;
        std::size_t clusters = 0, breaks = 0;
        for (const auto& c : shaped.clusters) {
            breaks += c.newline ? 1 : 0;
            if (!c.space && !c.newline)
                ems += c.advance, ++clusters;
        }
        if ((ems > request.enoughEms && clusters > request.enoughLines) || breaks >= request.enoughLines)
            return shaped;
    }
}

} // namespace tessary::render::text
