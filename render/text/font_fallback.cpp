#include "render/text/font_fallback.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <hb.h>
#include <map>
#include <mutex>
#include <unordered_map>

namespace tessary::render::text {
namespace {

// Unicode 15.0's Emoji_Presentation ranges (emoji/emoji-data.txt of Debian's unicode-data), merged.
// Generated; a test checks them against that file.
constexpr std::array<std::pair<char32_t, char32_t>, 81> emojiPresentation{{
    {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},
    {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},   {0x26FD, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1E6, 0x1F1FF}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FA7C},
    {0x1FA80, 0x1FA88}, {0x1FA90, 0x1FABD}, {0x1FABF, 0x1FAC5}, {0x1FACE, 0x1FADB}, {0x1FAE0, 0x1FAE8},
    {0x1FAF0, 0x1FAF8},
}};

constexpr std::string_view notoFolders[] = {"/usr/share/fonts/truetype/noto",
                                            "/usr/share/fonts/opentype/noto"};

// Code points that select or join rather than show: a face needs no glyph of its own for them.
bool isDefaultIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x200B && c <= 0x200F)
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F)
           || c == 0xFEFF || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool isCommonScript(char32_t c) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

bool coversAll(const FontFace& face, std::u32string_view cluster) {
    return std::all_of(cluster.begin(), cluster.end(),
                       [&](char32_t c) { return isDefaultIgnorable(c) || face.covers(c); });
}

// The order of step 3 and 4: Noto Sans itself, the other Noto Sans families by name, then the rest by
// name, the colour emoji face last.
int rank(const std::string& family) {
    if (family == "NotoSans")
        return 0;
    if (family == "NotoColorEmoji")
        return 3;
    if (family.starts_with("NotoSans") && !family.starts_with("NotoSansMono")
        && !family.starts_with("NotoSansDisplay"))
        return 1;
    return 2;
}

} // namespace

bool hasEmojiPresentation(char32_t c) {
    const auto it = std::upper_bound(emojiPresentation.begin(), emojiPresentation.end(), c,
                                     [](char32_t v, const auto& range) { return v < range.first; });
    return it != emojiPresentation.begin() && c <= std::prev(it)->second;
}

bool isEmojiCluster(std::u32string_view cluster) {
    if (cluster.empty())
        return false;
    if (cluster.find(U'\uFE0F') != std::u32string_view::npos)
        return true;
    return hasEmojiPresentation(cluster.front()) && cluster.find(U'\uFE0E') == std::u32string_view::npos;
}

FontFallback& FontFallback::shared() {
    static FontFallback* fallback = new FontFallback;
    return *fallback;
}

FontFallback::FontFallback() {
    // family -> (regular, bold) paths; a file without a style in its name counts as regular.
    std::map<std::string, Candidate> families;
    for (const std::string_view folder : notoFolders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            const std::string extension = entry.path().extension().string();
            if (extension != ".ttf" && extension != ".otf" && extension != ".ttc")
                continue;
            const std::string stem = entry.path().stem().string();
            const auto dash = stem.rfind('-');
            const std::string family = dash == std::string::npos ? stem : stem.substr(0, dash);
            const std::string style = dash == std::string::npos ? "Regular" : stem.substr(dash + 1);
            Candidate& candidate = families[family];
            if (style == "Regular")
                candidate.regular = entry.path().string();
            else if (style == "Bold")
                candidate.bold = entry.path().string();
        }
    }
    std::vector<std::pair<std::string, Candidate>> ordered;
    for (auto& [family, candidate] : families) {
        if (candidate.regular.empty())
            continue;
        if (family == "NotoColorEmoji")
            emoji_ = candidate;
        ordered.emplace_back(family, std::move(candidate));
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    for (auto& [family, candidate] : ordered)
        candidates_.push_back(std::move(candidate));
}

const FontFace* FontFallback::faceOf(const Candidate& candidate, FontWeight weight) const {
    if (candidate.regular.empty())
        return nullptr;
    if (weight == FontWeight::semibold && !candidate.bold.empty())
        if (const FontFace* bold = FontFace::open(candidate.bold, candidate.index))
            return bold;
    return FontFace::open(candidate.regular, candidate.index);
}

const FontFace& FontFallback::faceFor(std::u32string_view cluster, FontWeight weight,
                                      const FontFace* preferred) {
    const FontFace& system = FontFace::system(weight);
    if (cluster.empty())
        return preferred ? *preferred : system;
    const char32_t first = cluster.front();
    if (isEmojiCluster(cluster))
        if (const FontFace* emoji = faceOf(emoji_, weight); emoji && emoji->covers(first))
            return *emoji;
    // Spaces and punctuation stay in the face of the text around them, but not in a colour face,
    // whose spaces are as wide as its emoji.
    if (preferred && !preferred->colour() && isCommonScript(first) && coversAll(*preferred, cluster))
        return *preferred;
    if (isDefaultIgnorable(first) || system.covers(first))
        return system;

    static std::mutex mutex;
    static std::unordered_map<char32_t, const FontFace*> found[2];
    std::lock_guard lock(mutex);
    auto& memo = found[weight == FontWeight::semibold ? 1 : 0];
    if (const auto it = memo.find(first); it != memo.end())
        return it->second ? *it->second : system;
    const FontFace* face = nullptr;
    for (const Candidate& candidate : candidates_) {
        const FontFace* f = faceOf(candidate, weight);
        if (f && f->covers(first)) {
            face = f;
            break;
        }
    }
    memo.emplace(first, face);
    return face ? *face : system;
}

} // namespace tessary::render::text
