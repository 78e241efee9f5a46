#include "render/text/text_shaper.h"

#include "render/text/font_fallback.h"
#include "render/text/text_runs.h"

#include <hb.h>
#include <xxhash.h>

namespace tessary::render::text {
namespace {

const hb_feature_t tabularFeature{HB_TAG('t', 'n', 'u', 'm'), 1, HB_FEATURE_GLOBAL_START,
                                  HB_FEATURE_GLOBAL_END};

class HarfBuzzRuns final : public RunShaper {
public:
    explicit HarfBuzzRuns(const TextRequest& request) : request_(request) {}

    const FontFace& faceFor(std::u32string_view cluster, const FontFace* previous) const override {
        return FontFallback::shared().faceFor(cluster, request_.weight, previous);
    }

    void shapeRun(std::string_view text, ShapedText::Run& run, std::uint32_t script,
                  std::span<const std::uint32_t>) const override {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), run.begin,
                           static_cast<int>(run.end - run.begin));
        hb_buffer_set_direction(buffer, run.rightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(script));
        hb_buffer_guess_segment_properties(buffer); // the language, from nothing: the default
        hb_shape(run.face->harfBuzzFont(), buffer, request_.tabularDigits ? &tabularFeature : nullptr,
                 request_.tabularDigits ? 1 : 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        run.glyphs.resize(count);
        for (unsigned i = 0; i < count; ++i)
            run.glyphs[i] = {.id = infos[i].codepoint,
                             .cluster = infos[i].cluster,
                             .advance = positions[i].x_advance,
                             .xOffset = positions[i].x_offset,
                             .yOffset = positions[i].y_offset};
        hb_buffer_destroy(buffer);
    }

private:
    const TextRequest& request_;
};

bool covers(const TextRequest& shapedFor, const TextRequest& asked) {
    return shapedFor.enoughEms >= asked.enoughEms && shapedFor.enoughLines >= asked.enoughLines;
}

} // namespace

std::size_t shapedBytes(const ShapedText& shaped) {
    std::size_t bytes = sizeof(ShapedText) + shaped.text.capacity()
                        + shaped.clusters.capacity() * sizeof(ShapedText::Cluster)
                        + shaped.paragraphs.capacity() * sizeof(ShapedText::Paragraph);
    for (const auto& run : shaped.runs)
        bytes += sizeof(ShapedText::Run) + run.glyphs.capacity() * sizeof(ShapedText::Glyph);
    return bytes;
}

std::size_t TextShaper::KeyHash::operator()(const Key& key) const noexcept {
    const std::uint64_t h = XXH3_64bits(key.text.data(), key.text.size());
    return static_cast<std::size_t>(
        h ^ (static_cast<std::uint64_t>(key.weight) * 0x9E3779B97F4A7C15ull)
        ^ (key.tabularDigits ? 0x5bd1e995u : 0u)
        ^ (key.direction == display::LayoutDirection::rightToLeft ? 0x27d4eb2fu : 0u));
}

TextShaper& TextShaper::shared() {
    static TextShaper* shaper = new TextShaper;
    return *shaper;
}

const TextMeasurer& systemTextMeasurer() {
    return TextShaper::shared();
}

ShapedText TextShaper::shapeUncached(std::string_view text, const TextRequest& request) {
    return shapeEnough(text, request, HarfBuzzRuns(request), FontFace::system(request.weight).metrics());
}

std::shared_ptr<const ShapedText> TextShaper::shape(std::string_view text, const TextRequest& request) const {
    const Key key{request.weight, request.tabularDigits, request.direction, text};
    {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            const Entry& entry = *it->second;
            if (entry.shaped->complete || covers(entry.request, request)) {
                entries_.splice(entries_.begin(), entries_, it->second);
                return entry.shaped;
            }
        }
    }
    auto shaped = std::make_shared<const ShapedText>(shapeUncached(text, request));
    const std::size_t bytes = shapedBytes(*shaped) + sizeof(Entry) + text.size() + 64;
    if (bytes > capacityBytes / 4)
        return shaped;

    std::lock_guard lock(mutex_);
    if (auto it = index_.find(key); it != index_.end()) {
        // The key points into the entry's text: out of the index first, then the entry.
        const auto entry = it->second;
        bytes_ -= entry->bytes;
        index_.erase(it);
        entries_.erase(entry);
    }
    while (!entries_.empty() && bytes_ + bytes > capacityBytes) {
        const Entry& last = entries_.back();
        index_.erase(Key{last.request.weight, last.request.tabularDigits, last.request.direction, last.text});
        bytes_ -= last.bytes;
        entries_.pop_back();
    }
    entries_.push_front(Entry{std::string(text), request, shaped, bytes});
    const Entry& entry = entries_.front();
    index_.emplace(Key{request.weight, request.tabularDigits, request.direction, entry.text},
                   entries_.begin());
    bytes_ += bytes;
    return shaped;
}

std::size_t TextShaper::cachedBytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void TextShaper::clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    entries_.clear();
    bytes_ = 0;
}

} // namespace tessary::render::text
