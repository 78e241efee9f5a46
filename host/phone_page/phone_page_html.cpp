#include "host/phone_page/phone_page_html.h"

#include "host/page/gallery_files.h"
#include "host/page/gallery_page.h"
#include "host/phone_page/page_files.h"

#include <array>
#include <stdexcept>

namespace tessary::host::phone_page {
namespace {

// The gallery's scripts the page runs, in their order: the core, then what keeps timer texts ticking.
constexpr std::array galleryScripts{std::string_view("page.js"), std::string_view("timer_text.js"),
                                    std::string_view("timers.js")};

constexpr std::string_view head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>Tessary phone</title>
)";

// The frame the scripts fill: the phone's surfaces in the section the gallery's core keeps the clock of.
constexpr std::string_view frame = R"(<header>
<h1>Tessary phone</h1>
<p class="connection" data-state="connecting" role="status">connecting…</p>
<details class="push-info"><summary>Push service</summary><dl></dl></details>
</header>
<form class="display" aria-label="Display"></form>
<main>
<section data-section="0" class="phone" aria-label="The phone">
<div class="screen">
<figure class="surface island" data-surface="island"><figcaption>Dynamic Island</figcaption></figure>
<figure class="surface expanded" data-surface="expanded" hidden><figcaption>expanded island</figcaption></figure>
<figure class="surface lock-screen" data-surface="lockScreen"><figcaption>lock screen</figcaption></figure>
</div>
<div class="devices">
<figure class="surface" data-surface="watch"><figcaption>watch Smart Stack</figcaption></figure>
<figure class="surface" data-surface="carPlay"><figcaption>CarPlay</figcaption></figure>
<figure class="surface" data-surface="standBy"><figcaption>StandBy</figcaption></figure>
</div>
<ul class="warnings" aria-label="Warnings"></ul>
</section>
<div class="side">
<section class="app" aria-label="The app"><h2>The app</h2></section>
<section class="log" aria-label="Log"><h2>Log</h2></section>
</div>
</main>
)";

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view galleryFile(std::string_view name) {
    for (const auto& [fileName, content] : page::galleryFiles())
        if (fileName == name)
            return content;
    throw std::logic_error("the gallery has no " + std::string(name));
}

} // namespace

std::string phonePageHtml(std::string_view dataJson) {
    std::string html(head);
    html += "<style>\n";
    for (const auto& [name, content] : pageFiles())
        if (endsWith(name, ".css"))
            html.append(content);
    html += "</style>\n</head>\n<body>\n";
    html += frame;
    html += "<script type=\"application/json\" id=\"gallery-data\">" + page::scriptSafeJson(dataJson)
            + "</script>\n";
    for (const std::string_view name : galleryScripts)
        html += "<script>\n" + std::string(galleryFile(name)) + "</script>\n";
    for (const auto& [name, content] : pageFiles())
        if (endsWith(name, ".js"))
            html += "<script>\n" + std::string(content) + "</script>\n";
    html += "</body>\n</html>\n";
    return html;
}

} // namespace tessary::host::phone_page
