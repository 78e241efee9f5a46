#pragma once

#include "render/text/text_measurer.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessary::render::text {

// The system text measurer: HarfBuzz shapes every run in its script and direction, with the system font
// or the fallback face that covers its characters (render/text/font_fallback.h). Results are kept, so that
// measuring a text again (while sizing a stack, or on the next picture) costs a look-up; the point size
// is left out of the key because advances scale linearly with it.
//
// The cache is bounded by the bytes its entries hold (texts, clusters and glyphs), and forgets the
// least recently used entries past that; an entry larger than a quarter of the bound is never kept.
// Safe to use from several threads.
class TextShaper final : public TextMeasurer {
public:
    // The process's shared shaper.
    [[nodiscard]] static TextShaper& shared();

    // The shaped text, from the cache when it was shaped before with as much of the text as needed.
    [[nodiscard]] std::shared_ptr<const ShapedText> shape(std::string_view text,
                                                          const TextRequest& request) const override;
    // Shapes without looking at or filling the cache.
    [[nodiscard]] static ShapedText shapeUncached(std::string_view text, const TextRequest& request);

    // The bytes the cache may hold.
    static constexpr std::size_t capacityBytes = std::size_t{32} << 20;
    // The bytes the cache holds now.
    [[nodiscard]] std::size_t cachedBytes() const;
    // Forgets every entry.
    void clear();

private:
    struct Key {
        FontWeight weight;
        bool tabularDigits;
        display::LayoutDirection direction;
        std::string_view text; // points into the entry's own copy of the whole text
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const noexcept {
            return a.weight == b.weight && a.tabularDigits == b.tabularDigits && a.direction == b.direction
                   && a.text == b.text;
        }
    };
    struct Entry {
        std::string text;
        TextRequest request; // what it was shaped for
        std::shared_ptr<const ShapedText> shaped;
        std::size_t bytes = 0;
    };
    mutable std::mutex mutex_;
    mutable std::list<Entry> entries_; // most recently used first
    mutable std::unordered_map<Key, std::list<Entry>::iterator, KeyHash, KeyEqual> index_;
    mutable std::size_t bytes_ = 0;
};

// The bytes a shaped text holds, as the cache counts them.
[[nodiscard]] std::size_t shapedBytes(const ShapedText& shaped);

} // namespace tessary::render::text
