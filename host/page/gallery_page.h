#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::page {

// A named value for the page's scripts, already encoded as JSON: a part of the page (a script in
// host/page/gallery/) finds it under its name in the page's data or in its section's.
struct GalleryData {
    std::string name; // controls the member's name
    std::string json; // controls the member's value: one whole JSON value
};

// One picture of a gallery section: a caption and an SVG document, placed inline as it is.
struct GalleryPicture {
    std::string caption; // controls the line under the picture, e.g. "lock screen"
    std::string svg;     // controls the picture: a whole <svg> element whose texts are already escaped
    std::string group;   // controls the set the picture belongs to (data-group), for a part of the page
                         // that shows one set at a time; empty: shown always
};

// One example in the gallery: its pictures under a heading, or an error box when it could not be drawn.
struct GallerySection {
    std::string name;      // controls the heading, e.g. the example's file name
    std::string label;     // controls the line of decisions under the heading
    double renderedAt = 0; // controls the section's clock: reference-date seconds of the pictures
    std::vector<GalleryPicture> pictures; // controls what is shown when there is no error
    std::string error;                    // controls the error box; empty when the example was drawn
    std::vector<GalleryData> data;        // controls extra members of the section's data for the scripts
};

// The whole page.
struct GalleryPage {
    std::string moment; // controls the line at the top that says which moment the pictures show
    std::string style;  // controls CSS added to the page's own, e.g. the @font-face rules the pictures name
    std::vector<GallerySection> sections;
    std::vector<GalleryData> data; // controls extra members of the page's data for the scripts
};

// One self-contained HTML page for phones and computers, light or dark as the reader's system is, with a
// contents list that links every section (<section id> made from its name) and a section per example that
// says the moment its pictures show: the page's style sheets and scripts
// (host/page/gallery/) inline, and its data as JSON in <script type="application/json" id="gallery-data">:
// {"sections":[{"name","renderedAt"|"error", ...section data}], ...page data}. Its scripts keep every
// timer text ticking from the moment its section was drawn at.
[[nodiscard]] std::string galleryPage(const GalleryPage& page);

// `text` made safe for HTML character data and attribute values.
[[nodiscard]] std::string escapeHtml(std::string_view text);

// A JSON text made safe to stand inside an HTML <script> element: "<", ">" and "&" written as escapes,
// which JSON reads back as the same characters.
[[nodiscard]] std::string scriptSafeJson(std::string_view json);

} // namespace tessary::host::page
