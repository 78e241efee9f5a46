#include "host/page/gallery_page.h"

#include "host/page/gallery_files.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_writer.h"

#include <cctype>
#include <set>

namespace tessary::host::page {
namespace {

constexpr std::string_view pageStart = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>Tessary live activities</title>
)";

constexpr std::string_view intro = R"(<h1>Tessary live activities</h1>
<p class="intro">Every example in every presentation. Timer texts keep ticking as they would on a phone
between updates, starting from the moment each example was drawn at.</p>
)";

std::string iso8601(double referenceSeconds) {
    return foundation::Date(referenceSeconds).iso8601();
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void appendData(foundation::JsonWriter& writer, const std::vector<GalleryData>& data) {
    for (const auto& member : data)
        writer.key(member.name).raw(member.json);
}

std::string pageData(const GalleryPage& page) {
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject().key("sections").beginArray();
        for (const auto& section : page.sections) {
            writer.beginObject().member("name", section.name);
            if (section.error.empty())
                writer.member("renderedAt", section.renderedAt);
            else
                writer.member("error", section.error);
            appendData(writer, section.data);
            writer.endObject();
        }
        writer.endArray();
        appendData(writer, page.data);
        writer.endObject();
    }
    return scriptSafeJson(json);
}

// An id for each section, for the contents' links: its name in lower-case letters, digits and dashes,
// with its number where that leaves it empty or the same as an earlier one's.
std::vector<std::string> sectionIds(const std::vector<GallerySection>& sections) {
    std::vector<std::string> ids;
    std::set<std::string, std::less<>> taken;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        std::string id;
        for (const char c : sections[index].name) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) && u < 128)
                id += static_cast<char>(std::tolower(u));
            else if (!id.empty() && id.back() != '-')
                id += '-';
        }
        while (!id.empty() && id.back() == '-')
            id.pop_back();
        if (id.empty() || taken.contains(id))
            id = (id.empty() ? "section" : id) + "-" + std::to_string(index + 1);
        taken.insert(id);
        ids.push_back(std::move(id));
    }
    return ids;
}

// The contents: a link to every section, in order; a section that could not be drawn is marked. Open;
// gallery/contents.js folds it on a phone, where it would push the first sections a screen down.
void appendContents(std::string& page, const std::vector<GallerySection>& sections,
                    const std::vector<std::string>& ids) {
    page += "<nav class=\"contents\" aria-label=\"Contents\">\n<details open>\n<summary>Contents ("
            + std::to_string(sections.size()) + ")</summary>\n<ol>\n";
    for (std::size_t index = 0; index < sections.size(); ++index) {
        page += sections[index].error.empty() ? "<li>" : "<li class=\"failed\">";
        page += "<a href=\"#" + ids[index] + "\">" + escapeHtml(sections[index].name) + "</a>";
        page += sections[index].error.empty() ? "</li>\n" : " <span>(not drawn)</span></li>\n";
    }
    page += "</ol>\n</details>\n</nav>\n";
}

void appendSection(std::string& page, const GallerySection& section, std::size_t index,
                   const std::string& id) {
    page += "<section data-section=\"" + std::to_string(index) + "\" id=\"" + id + "\">\n";
    page += "<h2>" + escapeHtml(section.name) + "</h2>\n";
    if (!section.error.empty()) {
        page += "<div class=\"error\" role=\"alert\">" + escapeHtml(section.error) + "</div>\n";
    } else {
        if (!section.label.empty())
            page += "<p class=\"label\">" + escapeHtml(section.label) + "</p>\n";
        page +=
            "<p class=\"moment\">drawn at <time>" + escapeHtml(iso8601(section.renderedAt)) + "</time></p>\n";
        page += "<div class=\"pictures\">\n";
        for (const auto& picture : section.pictures) {
            page += picture.group.empty() ? "<figure>\n"
                                          : "<figure data-group=\"" + escapeHtml(picture.group) + "\">\n";
            page += picture.svg;
            page += "<figcaption>" + escapeHtml(picture.caption) + "</figcaption>\n</figure>\n";
        }
        page += "</div>\n";
    }
    page += "</section>\n";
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

std::string scriptSafeJson(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        switch (c) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string galleryPage(const GalleryPage& page) {
    std::string html(pageStart);
    html += "<style>\n";
    for (const auto& [name, content] : galleryFiles())
        if (endsWith(name, ".css"))
            html.append(content);
    html += page.style;
    html += "</style>\n</head>\n<body>\n<header>\n";
    html += intro;
    if (!page.moment.empty())
        html += "<p class=\"moment\">" + escapeHtml(page.moment) + "</p>\n";
    html += "</header>\n";
    const std::vector<std::string> ids = sectionIds(page.sections);
    if (!page.sections.empty())
        appendContents(html, page.sections, ids);
    html += "<main>\n";
    for (std::size_t index = 0; index < page.sections.size(); ++index)
        appendSection(html, page.sections[index], index, ids[index]);
    html += "</main>\n";
    html += "<script type=\"application/json\" id=\"gallery-data\">" + pageData(page) + "</script>\n";
    for (const auto& [name, content] : galleryFiles()) {
        if (endsWith(name, ".js")) {
            html += "<script>\n";
            html.append(content);
            html += "</script>\n";
        }
    }
    html += "</body>\n</html>\n";
    return html;
}

} // namespace tessary::host::page
