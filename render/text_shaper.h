#pragma once

#include "render/shaped_text.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace tessary::render {

// Shapes texts with HarfBuzz on the system font, and keeps every result, so that measuring a text
// again (while sizing a stack, or on the next picture) costs a look-up. Results are keyed by face,
// digit style and text; the point size is left out because advances scale linearly with it.
// Safe to use from several threads.
class TextShaper {
public:
    // The process's shared shaper.
    [[nodiscard]] static TextShaper& shared();

    // The shaped text, from the cache when it was shaped before.
    [[nodiscard]] std::shared_ptr<const ShapedText> shape(FontWeight weight, bool tabularDigits,
                                                          std::string_view text);
    // Shapes without looking at or filling the cache.
    [[nodiscard]] static ShapedText shapeUncached(FontWeight weight, bool tabularDigits,
                                                  std::string_view text);
    // The advance of the ellipsis "…" in ems.
    [[nodiscard]] double ellipsisWidth(FontWeight weight);

    // The cache forgets everything once it holds this many texts.
    static constexpr std::size_t capacity = 8192;

private:
    struct Key {
        FontWeight weight;
        bool tabularDigits;
        std::string_view text; // points into the entry's own ShapedText
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const noexcept {
            return a.weight == b.weight && a.tabularDigits == b.tabularDigits && a.text == b.text;
        }
    };
    std::mutex mutex_;
    std::unordered_map<Key, std::shared_ptr<const ShapedText>, KeyHash, KeyEqual> cache_;
};

} // namespace tessary::render
