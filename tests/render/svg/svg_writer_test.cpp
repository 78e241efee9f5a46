#include "platform/ui/text.h"
#include "render/draw/presentation.h"
#include "render/render_error.h"
#include "render/svg/svg_writer.h"
#include "tests/render/frames.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <unistd.h>

namespace tessary::render::testing {
namespace {

using ui::Font;
using ui::Text;

// The view alone, at the origin of a canvas of its own size.
std::string svgOf(const ui::View& view, geometry::ProposedSize proposal = {200, 200}) {
    const layout::Layout laid = layout::layout(view, proposal, moment);
    return svg::writeSvg({laid.size(), draw::drawList(laid)});
}

std::size_t count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

TEST(SvgEscaping, ATextShowsMarkupCharactersAndRunsNothing) {
    const std::string svg = svgOf(Text::verbatim("<script>alert(\"x\" & 'y')</script>"), {1000, 100});
    EXPECT_NE(svg.find(">&lt;script&gt;alert(&quot;x&quot; &amp; &apos;y&apos;)&lt;/script&gt;</text>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(svg.find("<script"), std::string::npos);
}

// Whether `xml` is well-formed as far as a writer of these documents can go wrong: every tag closed in
// order, every "&" the start of an entity, no "<" in an attribute value.
bool wellFormed(std::string_view xml) {
    std::vector<std::string_view> open;
    static const std::regex entity("^&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);");
    for (std::size_t at = 0; at < xml.size();) {
        if (xml[at] == '&') {
            if (!std::regex_search(xml.begin() + static_cast<std::ptrdiff_t>(at), xml.end(), entity))
                return false;
            ++at;
        } else if (xml[at] != '<') {
            ++at;
        } else if (xml.substr(at, 2) == "<?" || xml.substr(at, 2) == "<!") {
            at = xml.find('>', at);
            if (at == std::string_view::npos)
                return false;
        } else {
            std::size_t end = at + 1;
            for (char quote = 0; end < xml.size() && (quote || xml[end] != '>'); ++end) {
                if (quote && xml[end] == '<')
                    return false;
                if (xml[end] == '"' || xml[end] == '\'')
                    quote = quote == xml[end] ? 0 : quote ? quote : xml[end];
            }
            if (end == xml.size())
                return false;
            const std::string_view tag = xml.substr(at + 1, end - at - 1);
            const std::string_view name =
                tag.substr(tag.starts_with('/'), tag.find_first_of(" />", 1) - tag.starts_with('/'));
            if (tag.starts_with('/')) {
                if (open.empty() || open.back() != name)
                    return false;
                open.pop_back();
            } else if (!tag.ends_with('/')) {
                open.push_back(name);
            }
            at = end + 1;
        }
    }
    return open.empty();
}

TEST(SvgEscaping, RightToLeftAndMixedRunsAreEscapedToo) {
    // Set as runs of their own direction, each in a <tspan>, not as one plain text.
    for (const std::string text :
         {"\u0645\u0644\u0627\u062D\u0638\u0627\u062A Q&A <b>", "<i>\u05E9\u05DC\u05D5\u05DD</i> & co"}) {
        const std::string svg = svgOf(Text::verbatim(text), {1000, 100});
        EXPECT_NE(svg.find("direction=\"rtl\""), std::string::npos) << svg;
        EXPECT_TRUE(wellFormed(svg)) << svg;
        EXPECT_EQ(svg.find("<b>"), std::string::npos);
        EXPECT_EQ(svg.find("<i>"), std::string::npos);
    }
    EXPECT_FALSE(wellFormed("<svg><text>Q&A</text></svg>"));
    EXPECT_FALSE(wellFormed("<svg><text><b></text></svg>"));
    EXPECT_TRUE(wellFormed("<?xml version=\"1.0\"?><svg a=\"x&amp;y\"><text>&lt;b&gt;</text><g/></svg>"));
}

TEST(SvgEscaping, CharacterDataIsAlwaysWellFormed) {
    const struct {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"plain", "plain"},
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"tab\tkept", "tab\tkept"},
        {std::string_view("nul\0here", 8), "nul\uFFFDhere"},
        {"bell\x07", "bell\uFFFD"},
        {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xa7", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xa7"},
        // One replacement per character XML disallows, and per maximal broken-off piece of a sequence.
        {"cut \xe2\x80", "cut \uFFFD"},
        {"cut emoji \xf0\x9f\x8e.", "cut emoji \uFFFD."},
        {"overlong \xc0\xaf", "overlong \uFFFD\uFFFD"},
        {"overlong three \xe0\x80\xaf", "overlong three \uFFFD\uFFFD\uFFFD"},
        {"surrogate \xed\xa0\x80", "surrogate \uFFFD\uFFFD\uFFFD"},
        {"past the last \xf4\x90\x80\x80", "past the last \uFFFD\uFFFD\uFFFD\uFFFD"},
        {"no lead \xf5!", "no lead \uFFFD!"},
        {"not a character \xef\xbf\xbe.", "not a character \uFFFD."},
        {"nor this \xef\xbf\xbf.", "nor this \uFFFD."},
        {"C1 control \xc2\x85.", "C1 control \uFFFD."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svg::escapeXml(c.in), c.out) << c.in;
}

TEST(SvgWriter, IdsAreUniqueWithinAndAcrossPictures) {
    const auto badge = [](double size) {
        return ui::Image::named("AppIconImage")
            .resizable()
            .frame({.width = size, .height = size})
            .clipShape(ui::RoundedRectangle(size * 0.235, ui::RoundedCornerStyle::continuous))
            .background(ui::Circle().fill(ui::Color::red).blur(size * 0.28));
    };
    const std::string a = svgOf(badge(46));
    const std::string b = svgOf(badge(34));
    EXPECT_EQ(a, svgOf(badge(46))) << "the same picture must give the same document";

    const std::regex idPattern("id=\"([^\"]+)\"");
    std::set<std::string> idsA, idsB;
    for (auto it = std::sregex_iterator(a.begin(), a.end(), idPattern); it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(idsA.insert((*it)[1]).second) << "repeated id " << (*it)[1];
        EXPECT_NE(a.find("url(#" + (*it)[1].str() + ")"), std::string::npos) << "unused id " << (*it)[1];
    }
    for (auto it = std::sregex_iterator(b.begin(), b.end(), idPattern); it != std::sregex_iterator(); ++it)
        idsB.insert((*it)[1]);
    EXPECT_GE(idsA.size(), 3u); // icon clip, blur, the asset's gradients
    for (const auto& id : idsA)
        EXPECT_FALSE(idsB.contains(id)) << id;

    // Two badges in one picture, and that picture twice on one page: every copy has ids of its own.
    const layout::Layout laid = layout::layout(ui::HStack({}, {badge(46), badge(46)}), {}, moment);
    svg::PageIds page;
    std::set<std::string> onPage;
    for (int copy = 0; copy < 2; ++copy) {
        const std::string svg = svg::writeSvg({laid.size(), draw::drawList(laid)}, {.pageIds = &page});
        std::size_t count = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), idPattern); it != std::sregex_iterator();
             ++it, ++count) {
            EXPECT_TRUE(onPage.insert((*it)[1]).second) << "repeated id " << (*it)[1];
            EXPECT_NE(svg.find("url(#" + (*it)[1].str() + ")"), std::string::npos)
                << "unused id " << (*it)[1];
        }
        EXPECT_EQ(count, 2 * idsA.size());
    }
    EXPECT_EQ(page.pictures, 2u);
}

TEST(SvgWriter, AssetIsEmbeddedStretchedToItsFrame) {
    const std::string svg =
        svgOf(ui::Image::named("AppIconImage").resizable().frame({.width = 46, .height = 30}));
    EXPECT_NE(svg.find("<svg x=\"0\" y=\"0\" width=\"46\" height=\"30\" viewBox=\"0 0 100 100\" "
                       "preserveAspectRatio=\"none\">"),
              std::string::npos)
        << svg;
    EXPECT_EQ(svg.find("href=\"http"), std::string::npos);
    EXPECT_EQ(count(svg, "<svg"), 2u);
}

TEST(SvgWriter, BlurIsAGaussianOfHalfTheRadiusAndOpacityAGroup) {
    const std::string svg = svgOf(ui::Circle().fill(ui::Color::green.opacity(0.35)).blur(12.88).opacity(0));
    EXPECT_NE(svg.find("<feGaussianBlur stdDeviation=\"6.44\"/>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g opacity=\"0\">"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#30d158\" fill-opacity=\"0.35\""), std::string::npos);
}

TEST(SvgWriter, StrokeBorderStaysInsideTheOutline) {
    const std::string svg =
        svgOf(ui::Circle().strokeBorder(ui::Color::white, 4).frame({.width = 20, .height = 20}));
    // A circle of radius 10 stroked 4 wide inside is drawn along radius 8.
    EXPECT_NE(svg.find("<circle cx=\"10\" cy=\"10\" r=\"8\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\""), std::string::npos);
}

TEST(SvgWriter, TimerTextCarriesItsTimerAndTabularCells) {
    const foundation::ClosedDateRange range{moment, moment.addingTimeInterval(43200)};
    const std::string svg = svgOf(Text::timer(range, moment.addingTimeInterval(90), false, true)
                                      .font(Font::caption)
                                      .monospacedDigit()
                                      .multilineTextAlignment(ui::TextAlignment::trailing));
    EXPECT_NE(svg.find(" text-anchor=\"end\""), std::string::npos) << svg;
    EXPECT_NE(
        svg.find(
            " data-timer-start=\"787654321\" data-timer-end=\"787697521\" data-timer-pause=\"787654411\" "
            "data-timer-counts-down=\"false\" data-timer-shows-hours=\"true\""),
        std::string::npos)
        << svg;
    EXPECT_NE(svg.find("style=\"font-variant-numeric:tabular-nums\""), std::string::npos);
    // "1:30", one cell per character, each cell as wide as the others' digits.
    const std::regex cell("<tspan x=\"([0-9.]+)\" text-anchor=\"middle\">([^<]*)</tspan>");
    std::vector<std::pair<double, std::string>> cells;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cell); it != std::sregex_iterator(); ++it)
        cells.emplace_back(std::stod((*it)[1]), (*it)[2]);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].second + cells[1].second + cells[2].second + cells[3].second, "1:30");
    // Each character centred in its own advance, from the line's left end (the canvas's) to its right.
    const double line = textWidth("1:30", Font::caption, true);
    const double digit = textWidth("0", Font::caption, true);
    EXPECT_NEAR(cells[0].first, textWidth("1", Font::caption, true) / 2, 1e-2);
    EXPECT_NEAR(cells[2].first, line - digit * 3 / 2, 1e-2);
    EXPECT_NEAR(cells[3].first, line - digit / 2, 1e-2);
}

// A page ticks the timer from these numbers, so they must be the timer's own, however far from 2001:
// they were once capped at 10^12 s, and a timer 40,000 years ahead ticked from a wrong start.
TEST(SvgWriter, TimerNumbersAreExactHoweverFarTheMoment) {
    const foundation::Date farAhead(1.25e12 + 0.125);
    const struct {
        const char* name;
        foundation::ClosedDateRange range;
        std::optional<foundation::Date> pause;
        const char* attributes;
    } cases[] = {
        {"far ahead",
         {farAhead, farAhead.addingTimeInterval(600)},
         farAhead.addingTimeInterval(0.1),
         " data-timer-start=\"1250000000000.125\" data-timer-end=\"1250000000600.125\" "
         "data-timer-pause=\"1250000000000.225\""},
        {"unbounded",
         {foundation::Date(-INFINITY), foundation::Date(INFINITY)},
         std::nullopt,
         " data-timer-start=\"-Infinity\" data-timer-end=\"Infinity\" data-timer-counts-down"},
        {"a third of a second",
         {moment, moment.addingTimeInterval(1.0 / 3)},
         std::nullopt,
         " data-timer-start=\"787654321\" data-timer-end=\"787654321.3333334\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = svgOf(Text::timer(c.range, c.pause, false, true).monospacedDigit());
        EXPECT_NE(svg.find(c.attributes), std::string::npos) << svg;
    }
}

// How the layout set the timer text, for a page to set the next one alike.
TEST(SvgWriter, TimerTextCarriesHowItWasSet) {
    const foundation::ClosedDateRange range{moment, moment.addingTimeInterval(43200)};
    const std::string svg = svgOf(Text::timer(range, std::nullopt, true, true)
                                      .font(Font::headline)
                                      .monospacedDigit()
                                      .lineLimit(1)
                                      .minimumScaleFactor(0.6)
                                      .frame({.width = 96, .alignment = ui::Alignment::trailing}),
                                  {300, 200});
    for (const char* attribute :
         {" data-timer-frame=\"", " data-timer-offer=\"96 200\"", " data-timer-font=\"17 22 ",
          " data-timer-rules=\"1 0.6 ", " data-timer-grows=\"1 0\"", " data-timer-alignment=\"leading\"",
          " data-timer-characters=\"0123456789:\u2014\" data-timer-advances=\""}) {
        EXPECT_NE(svg.find(attribute), std::string::npos) << attribute << "\n" << svg;
    }
    EXPECT_EQ(svg.find("data-timer-kerning"), std::string::npos) << "tabular digits are not kerned";
}

std::string fromBase64(std::string_view text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        const auto at =
            std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(c);
        if (at == std::string_view::npos)
            break;
        value = (value << 6) | static_cast<unsigned>(at);
        if ((bits += 6) >= 8)
            out += static_cast<char>((value >> (bits -= 8)) & 0xFF);
    }
    return out;
}

// The faces a document embeds, by family, each read back as a font.
std::map<std::string, const text::FontFace*> embeddedFaces(const std::string& svg) {
    static int serial = 0;
    std::map<std::string, const text::FontFace*> out;
    const std::regex rule(
        R"re(@font-face\{font-family:"([^"]+)";font-weight:1 1000;src:url\(data:font/(otf|ttf);base64,([^)]*)\))re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), rule), end; it != end; ++it) {
        const auto path = std::filesystem::temp_directory_path()
                          / ("tessary-subset-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)
                             + "." + (*it)[2].str());
        std::ofstream(path, std::ios::binary) << fromBase64((*it)[3].str());
        out[(*it)[1]] = text::FontFace::open(path.string());
        std::filesystem::remove(path); // the face keeps the file mapped
    }
    return out;
}

TEST(SvgFonts, ADocumentCarriesASubsetOfEachFaceItUses) {
    const std::string text = "Tea \u05e9\u05dc\u05d5\u05dd ready";
    const std::string svg = svgOf(Text::verbatim(foundation::UnicodeString(text)), {1000, 100});
    const auto faces = embeddedFaces(svg);
    ASSERT_EQ(faces.size(), 2u) << svg.substr(0, 400);
    for (const auto& [family, face] : faces) {
        ASSERT_NE(face, nullptr) << family << " does not read back as a font";
        EXPECT_NE(svg.find("font-family=\"'" + family + "'"), std::string::npos) << family << " is not used";
    }
    const auto face = [&](std::string_view id) {
        for (const auto& [family, f] : faces)
            if (family.ends_with(id))
                return f;
        return static_cast<const text::FontFace*>(nullptr);
    };
    const text::FontFace* inter = face("-Inter-Regular");
    const text::FontFace* hebrew = face("-NotoSansHebrew-Regular");
    ASSERT_TRUE(inter && hebrew);
    for (const char32_t c : std::u32string_view(U"Tea ready"))
        EXPECT_TRUE(inter->covers(c)) << static_cast<unsigned>(c);
    EXPECT_FALSE(inter->covers(U'Z')) << "only what the picture shows";
    for (const char32_t c : std::u32string_view(U"\u05e9\u05dc\u05d5\u05dd"))
        EXPECT_TRUE(hebrew->covers(c)) << static_cast<unsigned>(c);
    EXPECT_LT(svg.size(), 40u * 1024) << "a few glyphs, not whole fonts";
}

TEST(SvgFonts, APageEmbedsEachFaceOnceForAllItsPictures) {
    svg::FontUsage usage;
    for (const std::string_view text : {"Tea", "Coffee", "Tea again"}) {
        const layout::Layout laid =
            layout::layout(Text::verbatim(foundation::UnicodeString(std::string(text))), {200, 200}, moment);
        const std::string svg =
            svg::writeSvg({laid.size(), draw::drawList(laid)}, {.embedFaces = false, .usage = &usage});
        EXPECT_EQ(svg.find("<style>"), std::string::npos);
        EXPECT_NE(svg.find("font-family=\"'tessary-Inter-Regular', Inter\""), std::string::npos) << svg;
    }
    ASSERT_EQ(usage.faces.size(), 1u);
    const auto& characters = usage.faces.at("Inter-Regular").characters;
    EXPECT_EQ(std::u32string(characters.begin(), characters.end()), U" CTaefgino");
    const std::string css = fontFaceRules(usage);
    EXPECT_EQ(count(css, "@font-face"), 1u);
    const auto faces = embeddedFaces(css);
    ASSERT_EQ(faces.count("tessary-Inter-Regular"), 1u);
    EXPECT_TRUE(faces.at("tessary-Inter-Regular")->covers(U'C'));
}

TEST(SvgFonts, ATimerTextEmbedsEveryDigitItMayTickTo) {
    svg::FontUsage usage;
    const foundation::ClosedDateRange range{moment, moment.addingTimeInterval(3600)};
    const layout::Layout laid = layout::layout(Text::timer(range, std::nullopt, true, true).monospacedDigit(),
                                               {200, 200}, moment.addingTimeInterval(1));
    (void)svg::writeSvg({laid.size(), draw::drawList(laid)}, {.embedFaces = false, .usage = &usage});
    ASSERT_EQ(usage.faces.size(), 1u);
    for (const char32_t c : std::u32string_view(U"0123456789:"))
        EXPECT_TRUE(usage.faces.begin()->second.characters.contains(c)) << static_cast<char>(c);
}

} // namespace
} // namespace tessary::render::testing
