#include "host/gallery_page.h"

#include <charconv>

namespace tessary::host {
namespace {

constexpr std::string_view pageStart = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Tessary live activities</title>
<style>
body { margin: 24px; background: #f2f2f4; color: #1c1c1e; font: 14px/1.4 Inter, system-ui, sans-serif; }
h1 { font-size: 22px; margin: 0 0 4px; }
.intro { color: #555; margin: 0 0 24px; }
section { background: #fff; border-radius: 12px; padding: 16px 20px; margin: 0 0 20px; }
h2 { font-size: 16px; margin: 0; font-family: ui-monospace, monospace; }
.label { color: #444; margin: 4px 0 12px; }
.pictures { display: flex; flex-wrap: wrap; gap: 20px; align-items: flex-end; }
figure { margin: 0; }
figcaption { color: #666; font-size: 12px; margin-top: 4px; }
.error { background: #fdecea; color: #8a1c12; border: 1px solid #f3b8b0; border-radius: 8px; padding: 10px 12px;
         white-space: pre-wrap; font-family: ui-monospace, monospace; }
</style>
</head>
<body>
<h1>Tessary live activities</h1>
<p class="intro">Every example in every presentation. Timer texts keep ticking as they would on a phone
between updates, starting from the moment each example was drawn at.</p>
)";

// The timer text rules of the host, in the page: the reference moment is the pause time or now, confined
// to the interval; counting up shows whole seconds elapsed rounded down, counting down whole seconds left
// rounded up; "M:SS" under an hour and "H:MM:SS" from an hour on. A changed text is anchored at the
// trailing edge of its box and shrunk if it would not fit.
constexpr std::string_view pageScript = R"(<script>
(() => {
  const loaded = performance.now();
  const tolerance = (magnitude) => Math.max(1e-6, magnitude * 8 * Number.EPSILON);

  function timerSeconds(text, now) {
    const lower = Number(text.dataset.timerStart);
    const upper = Math.max(lower, Number(text.dataset.timerEnd));
    const countsDown = text.dataset.timerCountsDown === 'true';
    let reference = 'timerPause' in text.dataset ? Number(text.dataset.timerPause) : now;
    if (Number.isNaN(reference)) reference = lower;
    reference = Math.min(Math.max(reference, lower), upper);
    const from = countsDown ? reference : lower;
    const to = countsDown ? upper : reference;
    const duration = to - from;
    if (!(duration > 0)) return 0;
    const slack = tolerance(Math.max(Math.abs(from), Math.abs(to)));
    return Math.max(0, countsDown ? Math.ceil(duration - slack) : Math.floor(duration + slack));
  }

  function timerText(seconds, showsHours) {
    const hours = Math.floor(seconds / 3600);
    const minutes = Math.floor(seconds / 60);
    const secs = String(seconds % 60).padStart(2, '0');
    if (showsHours && hours > 0) return `${hours}:${String(minutes % 60).padStart(2, '0')}:${secs}`;
    return `${minutes}:${secs}`;
  }

  function show(text, now) {
    const value = timerText(timerSeconds(text, now), text.dataset.timerShowsHours === 'true');
    if (text.textContent === value) return;
    const [x, , width] = text.dataset.box.split(' ').map(Number);
    if (!text.dataset.fontSize) text.dataset.fontSize = text.getAttribute('font-size');
    const fontSize = Number(text.dataset.fontSize);
    text.textContent = value;
    text.setAttribute('x', x + width);
    text.setAttribute('text-anchor', 'end');
    text.setAttribute('font-size', fontSize);
    const length = text.getComputedTextLength();
    if (length > width) text.setAttribute('font-size', fontSize * width / length);
  }

  function tick() {
    const elapsed = performance.now() - loaded;
    for (const section of document.querySelectorAll('section[data-rendered-at]')) {
      const now = Number(section.dataset.renderedAt) + elapsed / 1000;
      for (const text of section.querySelectorAll('text[data-timer-start]')) show(text, now);
    }
    // Wake just after the next whole second since loading, when counting texts change.
    setTimeout(tick, 1000 - (elapsed % 1000) + 5);
  }
  tick();
})();
</script>
)";

std::string number(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

} // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\0':
            out += "\xEF\xBF\xBD";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string galleryPage(std::span<const GallerySection> sections) {
    std::string page(pageStart);
    for (const auto& section : sections) {
        page += "<section";
        if (section.error.empty())
            page += " data-rendered-at=\"" + number(section.renderedAt) + '"';
        page += ">\n<h2>" + escapeHtml(section.name) + "</h2>\n";
        if (!section.label.empty())
            page += "<p class=\"label\">" + escapeHtml(section.label) + "</p>\n";
        if (!section.error.empty()) {
            page += "<div class=\"error\" role=\"alert\">" + escapeHtml(section.error) + "</div>\n";
        } else {
            page += "<div class=\"pictures\">\n";
            for (const auto& picture : section.pictures) {
                page += "<figure>\n";
                page += picture.svg;
                page += "<figcaption>" + escapeHtml(picture.caption) + "</figcaption>\n</figure>\n";
            }
            page += "</div>\n";
        }
        page += "</section>\n";
    }
    page += pageScript;
    page += "</body>\n</html>\n";
    return page;
}

} // namespace tessary::host
