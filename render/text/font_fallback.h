#pragma once

#include "render/text/font_face.h"

#include <string_view>
#include <vector>

namespace tessary::render::text {

// Whether `c` is drawn as an emoji unless a variation selector asks for text (Unicode's
// Emoji_Presentation property).
[[nodiscard]] bool hasEmojiPresentation(char32_t c);

// Whether the grapheme cluster `cluster` (its code points) is drawn as an emoji: it asks for emoji
// presentation with U+FE0F, or starts with a character of emoji presentation not followed by U+FE0E.
[[nodiscard]] bool isEmojiCluster(std::u32string_view cluster);

// The faces a text is set in, by the rule of coverage: a character takes the first face in this order
// that has a glyph for it.
//
//   1. the system font (Inter) of the style's weight;
//   2. for an emoji cluster, Noto Color Emoji first of all;
//   3. Noto Sans, then the Noto Sans face of the character's script family that Debian ships
//      (Arabic, Hebrew, CJK, ...): every Noto Sans file of fonts-noto-core and fonts-noto-cjk, in the
//      order of their file names;
//   4. every other Noto file (serif and display designs, scripts only they cover), Noto Color Emoji last;
//
// with the style's weight when the family has it (semibold takes the Bold cut: Debian's Noto has no
// semibold), else its Regular. A character no face covers takes the system font, which draws its
// missing-glyph box. Faces are opened only when a character needs them.
class FontFallback {
public:
    // The process's shared fallback list, over the Debian font folders.
    [[nodiscard]] static FontFallback& shared();

    // The face for one grapheme cluster: for a cluster of common characters (spaces, punctuation,
    // digits, marks), `preferred` when it covers every code point of it and is not a colour face (so
    // that spaces and punctuation inside a run of Arabic stay in the Arabic face); else the first face
    // of the list that covers its first code point.
    [[nodiscard]] const FontFace& faceFor(std::u32string_view cluster, FontWeight weight,
                                          const FontFace* preferred);

private:
    FontFallback();
    struct Candidate {
        std::string regular; // file paths
        std::string bold;
        unsigned index = 0;
    };
    [[nodiscard]] const FontFace* faceOf(const Candidate& candidate, FontWeight weight) const;
    std::vector<Candidate> candidates_; // steps 3 and 4, in order
    Candidate emoji_;
};

} // namespace tessary::render::text
