#pragma once

#include <string>
#include <string_view>

namespace tessary::host::phone_page {

// The page's HTML: its style sheets (host/phone_page/page/*.css), its frame, its data (`dataJson`, one
// JSON object, in <script type="application/json" id="gallery-data">, as the gallery's core reads it:
// {"sections": [{"name", "renderedAt"}], "phone": <phone.json>, "environment": {...}, "choices":
// {"device": [...], "textSize": [...]}}), then the gallery's core and timer scripts
// (host/page/gallery/page.js, timer_text.js, timers.js), then the page's own (host/phone_page/page/*.js).
[[nodiscard]] std::string phonePageHtml(std::string_view dataJson);

} // namespace tessary::host::phone_page
