#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace tessary::host::page {

// The gallery page's own style sheets and scripts (host/page/gallery/*.css and *.js), compiled into the
// binary: (file name, content) pairs, page.css and page.js first, then the page's other parts in
// file-name order.
[[nodiscard]] std::span<const std::pair<std::string_view, std::string_view>> galleryFiles();

} // namespace tessary::host::page
