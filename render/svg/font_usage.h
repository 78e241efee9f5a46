#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace tessary::render::text {
class FontFace;
} // namespace tessary::render::text

namespace tessary::render::svg {

// The characters and glyphs that pictures show in each face, gathered so that the faces can be embedded
// as subsets: by one picture for itself, or by a page for all its pictures at once.
struct FontUsage {
    struct Face {
        std::string path; // the font file
        unsigned index = 0;
        std::set<char32_t> characters;
        std::set<std::uint32_t> glyphs;
        friend bool operator==(const Face&, const Face&) = default;
    };
    std::map<std::string, Face> faces; // by FontFace::id()

    // The entry of `face`, made empty the first time.
    Face& of(const text::FontFace& face);
    // Adds everything `other` holds.
    void merge(const FontUsage& other);
    friend bool operator==(const FontUsage&, const FontUsage&) = default;
};

// The family name under which a page's style embeds a face (fontFaceRules), and under which pictures
// written without their faces name it: "tessary-" and the face's id.
[[nodiscard]] std::string pageFamily(std::string_view faceId);

// CSS @font-face rules, one per face of `usage`, each a subset of the face's file with the characters
// and glyphs `usage` holds, as a base64 data URL, under the family `family(face id)`. Faces whose file
// can no longer be read or subset are left out. Throws RenderError when the subsetter fails as a whole.
[[nodiscard]] std::string fontFaceRules(const FontUsage& usage,
                                        std::string (*family)(std::string_view faceId) = pageFamily);

} // namespace tessary::render::svg
