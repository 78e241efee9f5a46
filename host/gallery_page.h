#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host {

// One picture of a gallery section: a caption and an SVG document, placed inline as it is.
struct GalleryPicture {
    std::string caption; // controls the line under the picture, e.g. "lock screen"
    std::string svg;     // controls the picture: a whole <svg> element whose texts are already escaped
};

// One example in the gallery: its pictures under a heading, or an error box when it could not be drawn.
struct GallerySection {
    std::string name;                     // controls the heading, e.g. the example's file name
    std::string label;                    // controls the line of decisions under the heading
    double renderedAt = 0;                // controls the page's clock: reference-date seconds of the pictures
    std::vector<GalleryPicture> pictures; // controls what is shown when there is no error
    std::string error;                    // controls the error box; empty when the example was drawn
};

// One self-contained HTML page with a section per example. Its script keeps every timer text ticking
// once a second: a section's moment is its `renderedAt` plus the real time since the page loaded.
[[nodiscard]] std::string galleryPage(std::span<const GallerySection> sections);

// `text` made safe for HTML character data and attribute values.
[[nodiscard]] std::string escapeHtml(std::string_view text);

} // namespace tessary::host
