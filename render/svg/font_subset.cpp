#include "render/svg/font_subset.h"

#include "render/render_error.h"
#include "render/text/font_face.h"

#include <hb-subset.h>
#include <hb.h>
#include <map>
#include <memory>
#include <mutex>

namespace tessary::render::svg {
namespace {

struct SubsetInputRelease {
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
struct FaceRelease {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct BlobRelease {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        return static_cast<unsigned char>(bytes[k]);
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        const unsigned v = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace

std::optional<FontSubset> subsetFace(const FontUsage::Face& use) {
    const text::FontFace* face = text::FontFace::open(use.path, use.index);
    if (!face || !face->harfBuzzFace())
        return std::nullopt;
    std::unique_ptr<hb_subset_input_t, SubsetInputRelease> input(hb_subset_input_create_or_fail());
    if (!input)
        throw RenderError("cannot start HarfBuzz's subsetter");
    hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
    for (const char32_t c : use.characters)
        hb_set_add(unicodes, c);
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    for (const std::uint32_t g : use.glyphs)
        hb_set_add(glyphs, g);
    // The subsetter keeps the features a shaper turns on by itself; tabular figures are added, so that
    // a renderer that shapes the text again (a browser) can turn on what the layout used.
    hb_set_add(hb_subset_input_set(input.get(), HB_SUBSET_SETS_LAYOUT_FEATURE_TAG),
               HB_TAG('t', 'n', 'u', 'm'));
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);

    std::unique_ptr<hb_face_t, FaceRelease> subset(hb_subset_or_fail(face->harfBuzzFace(), input.get()));
    if (!subset)
        return std::nullopt;
    std::unique_ptr<hb_blob_t, BlobRelease> blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    if (!data || length == 0)
        return std::nullopt;
    std::unique_ptr<hb_blob_t, BlobRelease> cff(
        hb_face_reference_table(subset.get(), HB_TAG('C', 'F', 'F', ' ')));
    const bool postScript = hb_blob_get_length(cff.get()) > 0;
    return FontSubset{.bytes = std::string(data, length),
                      .mediaType = postScript ? "font/otf" : "font/ttf",
                      .format = postScript ? "opentype" : "truetype"};
}

FontUsage::Face& FontUsage::of(const text::FontFace& face) {
    auto [it, inserted] = faces.try_emplace(face.id());
    if (inserted) {
        it->second.path = face.path();
        it->second.index = face.index();
    }
    return it->second;
}

void FontUsage::merge(const FontUsage& other) {
    for (const auto& [id, face] : other.faces) {
        auto [it, inserted] = faces.try_emplace(id, face);
        if (!inserted) {
            it->second.characters.insert(face.characters.begin(), face.characters.end());
            it->second.glyphs.insert(face.glyphs.begin(), face.glyphs.end());
        }
    }
}

std::string pageFamily(std::string_view faceId) {
    return "tessary-" + std::string(faceId);
}

namespace {

// The source of a face's subset in CSS, kept for the same characters and glyphs of the same face, so
// that a process drawing the same pictures again (a page, a long-running tool) subsets once.
std::optional<std::string> subsetSource(const FontUsage::Face& face) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<std::string>> kept;
    static std::size_t keptBytes = 0;
    constexpr std::size_t mostBytes = std::size_t{8} << 20;
    std::string key = face.path + '\n' + std::to_string(face.index) + '\n';
    for (const char32_t c : face.characters)
        key.append(reinterpret_cast<const char*>(&c), sizeof c);
    key += '\n';
    for (const std::uint32_t g : face.glyphs)
        key.append(reinterpret_cast<const char*>(&g), sizeof g);
    {
        std::lock_guard lock(mutex);
        if (const auto it = kept.find(key); it != kept.end())
            return it->second;
    }
    std::optional<std::string> source;
    if (const auto subset = subsetFace(face)) {
        source = "url(data:";
        *source += subset->mediaType;
        *source += ";base64,";
        *source += base64(subset->bytes);
        *source += ") format(\"";
        *source += subset->format;
        *source += "\")";
    }
    std::lock_guard lock(mutex);
    const std::size_t bytes = key.size() + (source ? source->size() : 0);
    if (keptBytes + bytes > mostBytes) {
        kept.clear();
        keptBytes = 0;
    }
    if (kept.emplace(std::move(key), source).second)
        keptBytes += bytes;
    return source;
}

} // namespace

std::string fontFaceRules(const FontUsage& usage, std::string (*family)(std::string_view faceId)) {
    std::string css;
    for (const auto& [id, face] : usage.faces) {
        if (face.path.empty())
            continue;
        const auto source = subsetSource(face);
        if (!source)
            continue;
        css += "@font-face{font-family:\"";
        css += family(id);
        // Every weight a text asks for takes this face as it is, never a bolder copy made up by the
        // renderer: the face is already the cut the layout measured.
        css += "\";font-weight:1 1000;src:";
        css += *source;
        css += "}\n";
    }
    return css;
}

} // namespace tessary::render::svg
