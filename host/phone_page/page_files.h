#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace tessary::host::phone_page {

// The phone page's own style sheets and scripts (host/phone_page/page/*.css and *.js), compiled into the
// binary: (file name, content) pairs, phone.css and phone.js first, then the page's other parts in
// file-name order.
[[nodiscard]] std::span<const std::pair<std::string_view, std::string_view>> pageFiles();

} // namespace tessary::host::phone_page
