#include "render/svg/svg_writer.h"

#include "render/assets/svg_asset.h"
#include "render/layout/text_setting.h"
#include "render/svg/font_subset.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>
#include <xxhash.h>

namespace tessary::render::svg {
namespace {

// Stands for the document's id prefix until the document is complete; escaped text never holds it.
constexpr char idMark = '\x01';
// Stands, in an asset's prepared content, for the number of the asset in its document: a document may
// hold one asset several times, each copy with ids of its own.
constexpr char assetMark = '\x02';

// Up to three decimals, no trailing zeros, never "-0".
void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value))
        value = 0;
    const double magnitude = std::min(std::abs(value), 1e12);
    const auto thousandths = static_cast<long long>(magnitude * 1000 + 0.5);
    char buffer[32];
    char* p = buffer;
    if (value < 0 && thousandths != 0)
        *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, thousandths / 1000).ptr;
    if (int fraction = static_cast<int>(thousandths % 1000); fraction != 0) {
        *p++ = '.';
        for (int unit = 100; fraction > 0; unit /= 10) {
            *p++ = static_cast<char>('0' + fraction / unit);
            fraction %= unit;
        }
    }
    out.append(buffer, p);
}

std::string number(double value) {
    std::string s;
    appendNumber(s, value);
    return s;
}

// A number as JavaScript's Number() reads it back, bit for bit: the shortest round-trip form, and
// "Infinity", "-Infinity" or "NaN" where there is no finite value.
void appendExactNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
    } else {
        char buffer[32];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
    }
}

// ` name="a b c"` with each number exact; an absent one is "none".
void appendExactNumbers(std::string& out, std::string_view name,
                        std::initializer_list<std::optional<double>> values) {
    out += ' ';
    out += name;
    out += "=\"";
    bool first = true;
    for (const auto& value : values) {
        if (!first)
            out += ' ';
        first = false;
        if (value)
            appendExactNumber(out, *value);
        else
            out += "none";
    }
    out += '"';
}

void appendHex(std::string& out, double unit) {
    constexpr char digits[] = "0123456789abcdef";
    const int v = static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255));
    out += digits[v >> 4];
    out += digits[v & 15];
}

// ` fill="#rrggbb"` and, below full opacity, ` fill-opacity="a"`.
void appendPaint(std::string& out, std::string_view property, const display::Rgba& color) {
    out += ' ';
    out += property;
    out += "=\"#";
    appendHex(out, color.red);
    appendHex(out, color.green);
    appendHex(out, color.blue);
    out += '"';
    if (color.alpha < 1) {
        out += ' ';
        out += property;
        out += "-opacity=\"";
        appendNumber(out, color.alpha);
        out += '"';
    }
}

void appendPathData(std::string& out, const geometry::Path& path) {
    const auto point = [&](geometry::Point p) {
        appendNumber(out, p.x);
        out += ' ';
        appendNumber(out, p.y);
    };
    for (const geometry::PathElement& e : path) {
        switch (e.kind) {
        case geometry::PathElement::Kind::move:
            out += 'M';
            point(e.to);
            break;
        case geometry::PathElement::Kind::line:
            out += 'L';
            point(e.to);
            break;
        case geometry::PathElement::Kind::cubic:
            out += 'C';
            point(e.control1);
            out += ' ';
            point(e.control2);
            out += ' ';
            point(e.to);
            break;
        case geometry::PathElement::Kind::close:
            out += 'Z';
            break;
        }
    }
}

void appendId(std::string& out, std::string_view kind, int serial) {
    out += idMark;
    out += '-';
    out += kind;
    out += std::to_string(serial);
}

// The asset's own ids, and the references to them, take the document's prefix and the asset's number.
std::string prefixedAssetContent(std::string_view content) {
    std::string out;
    out.reserve(content.size() + 64);
    for (std::size_t i = 0; i < content.size();) {
        bool matched = false;
        for (std::string_view marker :
             {std::string_view("id=\""), std::string_view("url(#"), std::string_view("href=\"#")}) {
            if (content.substr(i, marker.size()) == marker) {
                out += marker;
                out += idMark;
                out += "-a";
                out += assetMark;
                out += '-';
                i += marker.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out += content[i++];
    }
    return out;
}

// An asset's viewBox and content, ready to be placed in a document. Assets live as long as the process,
// so each is prepared once.
struct PreparedAsset {
    std::string viewBox;
    std::string content;
};

const PreparedAsset* preparedAsset(std::string_view svg) {
    static std::mutex mutex;
    static std::map<std::pair<const char*, std::size_t>, std::optional<PreparedAsset>> prepared;
    std::lock_guard lock(mutex);
    auto [it, inserted] = prepared.try_emplace({svg.data(), svg.size()});
    if (inserted) {
        if (const auto parsed = assets::parseSvgAsset(svg)) {
            it->second = PreparedAsset{
                .viewBox = parsed->viewBox.empty()
                               ? "0 0 " + number(parsed->size.width) + ' ' + number(parsed->size.height)
                               : escapeXml(parsed->viewBox),
                .content = prefixedAssetContent(parsed->content),
            };
        }
    }
    return it->second ? &*it->second : nullptr;
}

using Decoded = std::vector<char32_t>;

// The characters of well-formed UTF-8; anything else is left out.
Decoded decodeCharacters(std::string_view text) {
    Decoded out;
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = byte(i);
        const int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Whitespace as the bidirectional algorithm counts it (class WS), which its rule L1 moves to the line's
// level at the end of a line.
bool bidiWhitespace(char32_t c) {
    return c == 0x0C || c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x205F
           || c == 0x3000;
}

// The byte range of `text` without the whitespace at either end.
std::pair<std::size_t, std::size_t> withoutEdgeWhitespace(std::string_view text) {
    std::size_t begin = text.size(), end = text.size();
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const Decoded decoded = decodeCharacters(text.substr(i, length));
        if (decoded.empty() || !bidiWhitespace(decoded.front())) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return {std::min(begin, end), end};
}

// A family name from a font file, safe inside an attribute and a CSS list.
std::string plainFamily(std::string_view family) {
    std::string out;
    for (const char c : family)
        if (c != '\'' && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' && c != ',' && c != ';')
            out += c;
    return out;
}

// The family of a face embedded in one document: the document's id prefix and the face's id.
std::string documentFamily(std::string_view faceId) {
    return std::string(1, idMark) + '-' + std::string(faceId);
}

class SvgWriter {
public:
    SvgWriter(std::string& out, const SvgOptions& options, FontUsage& usage)
        : out_(out), options_(options), usage_(usage) {}

    void write(const draw::DrawShape& shape) {
        const bool stroke = shape.strokeWidth.has_value();
        const geometry::ShapeGeometry geometry =
            stroke ? insetShape(shape.geometry, *shape.strokeWidth / 2) : shape.geometry;
        appendOutline(geometry);
        if (stroke) {
            out_ += " fill=\"none\"";
            appendPaint(out_, "stroke", shape.color);
            out_ += " stroke-width=\"";
            appendNumber(out_, *shape.strokeWidth);
            out_ += '"';
        } else {
            appendPaint(out_, "fill", shape.color);
        }
        out_ += "/>\n";
    }

    void write(const draw::DrawText& text) {
        for (const draw::DrawText::Run& run : text.runs)
            note(run, text.timer.has_value());
        const bool plain = text.runs.size() <= 1 && (text.runs.empty() || !text.runs.front().rightToLeft);
        out_ += "<text x=\"";
        appendNumber(out_, plain || !text.cells.empty() ? text.anchor.x : text.origin.x);
        out_ += "\" y=\"";
        appendNumber(out_, text.anchor.y);
        out_ += "\" font-family=\"";
        appendFamily(text.runs.empty() ? text::FontFace::system(text.weight) : *text.runs.front().face);
        out_ += "\" font-size=\"";
        appendNumber(out_, text.fontSize);
        out_ +=
            text.weight == text::FontWeight::semibold ? "\" font-weight=\"600\"" : "\" font-weight=\"400\"";
        appendPaint(out_, "fill", text.color);
        if (plain && text.anchorKind != draw::DrawText::Anchor::start)
            out_ += text.anchorKind == draw::DrawText::Anchor::middle ? " text-anchor=\"middle\""
                                                                      : " text-anchor=\"end\"";
        if (text.tabularDigits)
            out_ += " style=\"font-variant-numeric:tabular-nums\"";
        out_ += " xml:space=\"preserve\" data-box=\"";
        appendNumber(out_, text.box.x);
        out_ += ' ';
        appendNumber(out_, text.box.y);
        out_ += ' ';
        appendNumber(out_, text.box.width);
        out_ += ' ';
        appendNumber(out_, text.box.height);
        out_ += '"';
        if (text.timer)
            appendTimer(*text.timer, text.setting);
        out_ += '>';
        if (!text.cells.empty()) {
            for (const auto& cell : text.cells) {
                out_ += "<tspan x=\"";
                appendNumber(out_, cell.center);
                out_ += "\" text-anchor=\"middle\">";
                out_ += escapeXml(cell.text);
                out_ += "</tspan>";
            }
        } else if (plain) {
            out_ += escapeXml(text.text);
        } else {
            for (const draw::DrawText::Run& run : text.runs)
                appendRun(text.origin.x, run);
        }
        out_ += "</text>\n";
    }

    void write(const draw::DrawImage& image) {
        const geometry::Rect& f = image.frame;
        if (const auto* symbol = std::get_if<draw::DrawImage::SymbolImage>(&image.source)) {
            const assets::Symbol& s = *symbol->symbol;
            out_ += "<g transform=\"translate(";
            appendNumber(out_, f.x);
            out_ += ' ';
            appendNumber(out_, f.y);
            out_ += ") scale(";
            out_ += number(f.width / s.designWidth());
            out_ += ' ';
            out_ += number(f.height / s.designHeight());
            out_ += ")\"";
            appendPaint(out_, "fill", symbol->color);
            out_ += '>';
            for (const assets::SymbolPath& path : s.paths) {
                out_ += "<path d=\"";
                out_ += path.data;
                out_ += path.evenOdd ? "\" fill-rule=\"evenodd\"/>" : "\"/>";
            }
            out_ += "</g>\n";
            return;
        }
        const auto* asset = preparedAsset(std::get<draw::DrawImage::AssetImage>(image.source).svg);
        if (!asset)
            return;
        out_ += "<svg x=\"";
        appendNumber(out_, f.x);
        out_ += "\" y=\"";
        appendNumber(out_, f.y);
        out_ += "\" width=\"";
        appendNumber(out_, f.width);
        out_ += "\" height=\"";
        appendNumber(out_, f.height);
        out_ += "\" viewBox=\"";
        out_ += asset->viewBox;
        out_ += "\" preserveAspectRatio=\"none\">";
        const std::string number = std::to_string(++serial_);
        for (const char c : asset->content) {
            if (c == assetMark)
                out_ += number;
            else
                out_ += c;
        }
        out_ += "</svg>\n";
    }

    void write(const draw::BeginClip& clip) {
        const int id = ++serial_;
        out_ += "<clipPath id=\"";
        appendId(out_, "c", id);
        out_ += "\">";
        appendOutline(clip.shape);
        out_ += "/></clipPath>\n<g clip-path=\"url(#";
        appendId(out_, "c", id);
        out_ += ")\">\n";
    }

    void write(const draw::BeginOpacity& group) {
        out_ += "<g opacity=\"";
        appendNumber(out_, group.opacity);
        out_ += "\">\n";
    }

    void write(const draw::BeginBlur& blur) {
        const int id = ++serial_;
        const geometry::Rect& b = blur.bounds;
        out_ += "<filter id=\"";
        appendId(out_, "f", id);
        out_ += "\" filterUnits=\"userSpaceOnUse\" x=\"";
        appendNumber(out_, b.x);
        out_ += "\" y=\"";
        appendNumber(out_, b.y);
        out_ += "\" width=\"";
        appendNumber(out_, b.width);
        out_ += "\" height=\"";
        appendNumber(out_, b.height);
        out_ += "\"><feGaussianBlur stdDeviation=\"";
        appendNumber(out_, blur.radius / 2);
        out_ += "\"/></filter>\n<g filter=\"url(#";
        appendId(out_, "f", id);
        out_ += ")\">\n";
    }

    void write(const draw::BeginTransform& transform) {
        out_ += "<g transform=\"translate(";
        appendNumber(out_, transform.origin.x);
        out_ += ' ';
        appendNumber(out_, transform.origin.y);
        out_ += ") scale(";
        out_ += number(transform.scale);
        out_ += ")\">\n";
    }

    void write(const draw::BeginColorMatrix& group) {
        const int id = ++serial_;
        const geometry::Rect& b = group.bounds;
        out_ += "<filter id=\"";
        appendId(out_, "m", id);
        out_ += "\" filterUnits=\"userSpaceOnUse\" x=\"";
        appendNumber(out_, b.x);
        out_ += "\" y=\"";
        appendNumber(out_, b.y);
        out_ += "\" width=\"";
        appendNumber(out_, b.width);
        out_ += "\" height=\"";
        appendNumber(out_, b.height);
        out_ += "\" color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" values=\"";
        for (std::size_t i = 0; i < group.matrix.size(); ++i) {
            if (i > 0)
                out_ += ' ';
            appendNumber(out_, group.matrix[i]);
        }
        out_ += "\"/></filter>\n<g filter=\"url(#";
        appendId(out_, "m", id);
        out_ += ")\">\n";
    }

    void write(const draw::EndGroup&) { out_ += "</g>\n"; }

private:
    // A run at its own place, in its own direction, so that no renderer reorders the line again; anchored
    // at its middle, which means the same in either direction. Whitespace at either end of a right-to-left
    // run is a piece of its own, where it stands: as the last characters of the text (on the run's left) a
    // browser would move it to the end of the line (the bidirectional algorithm's rule L1), and the run's
    // glyphs with it. Left to right, that end is the line's end already.
    void appendRun(double lineX, const draw::DrawText::Run& run) {
        const auto [begin, end] = run.rightToLeft ? withoutEdgeWhitespace(run.text)
                                                  : std::pair<std::size_t, std::size_t>{0, run.text.size()};
        double before = 0, after = 0; // the advances of the whitespace at the run's logical start and end
        for (const draw::DrawText::Glyph& g : run.glyphs) {
            if (g.cluster < begin)
                before += g.advance;
            else if (g.cluster >= end)
                after += g.advance;
        }
        const double left = run.rightToLeft ? after : before, right = run.rightToLeft ? before : after;
        const std::string_view text = run.text;
        const std::string_view start = text.substr(0, begin), middle = text.substr(begin, end - begin),
                               finish = text.substr(end);
        const double x = lineX + run.x;
        // Left to right on the page.
        const std::string_view leftPiece = run.rightToLeft ? finish : start;
        const std::string_view rightPiece = run.rightToLeft ? start : finish;
        appendPiece(x + left / 2, run, leftPiece);
        appendPiece(x + left + (run.width - left - right) / 2, run, middle);
        appendPiece(x + run.width - right / 2, run, rightPiece);
    }

    void appendPiece(double center, const draw::DrawText::Run& run, std::string_view characters) {
        if (characters.empty())
            return;
        out_ += "<tspan x=\"";
        appendNumber(out_, center);
        out_ += "\" text-anchor=\"middle\" font-family=\"";
        appendFamily(*run.face);
        out_ += run.rightToLeft ? "\" direction=\"rtl\"" : "\" direction=\"ltr\"";
        out_ += " unicode-bidi=\"bidi-override\">";
        out_ += escapeXml(characters);
        out_ += "</tspan>";
    }

    void appendTimer(const ui::TextNode::Timer& timer, const std::optional<layout::TextSetting>& setting) {
        appendExactNumbers(out_, "data-timer-start",
                           {timer.interval.lowerBound.timeIntervalSinceReferenceDate()});
        appendExactNumbers(out_, "data-timer-end",
                           {timer.interval.upperBound.timeIntervalSinceReferenceDate()});
        if (timer.pauseTime)
            appendExactNumbers(out_, "data-timer-pause", {timer.pauseTime->timeIntervalSinceReferenceDate()});
        out_ += timer.countsDown ? " data-timer-counts-down=\"true\"" : " data-timer-counts-down=\"false\"";
        out_ += timer.showsHours ? " data-timer-shows-hours=\"true\"" : " data-timer-shows-hours=\"false\"";
        if (!setting)
            return;
        const layout::TextSetting& s = *setting;
        const geometry::Rect& f = s.frame;
        appendExactNumbers(out_, "data-timer-frame", {f.x, f.y, f.width, f.height});
        appendExactNumbers(out_, "data-timer-offer", {s.offered.width, s.offered.height});
        appendExactNumbers(
            out_, "data-timer-font",
            {s.rules.style.pointSize, s.rules.style.lineHeight, s.metrics.ascender, s.metrics.descender});
        appendExactNumbers(out_, "data-timer-rules",
                           {s.rules.lineLimit ? std::optional<double>(*s.rules.lineLimit) : std::nullopt,
                            s.rules.minimumScaleFactor, s.rules.ellipsisWidth});
        appendExactNumbers(out_, "data-timer-grows", {s.grows.x, s.grows.y});
        out_ += s.alignment == ui::TextAlignment::leading  ? " data-timer-alignment=\"leading\""
                : s.alignment == ui::TextAlignment::center ? " data-timer-alignment=\"center\""
                                                           : " data-timer-alignment=\"trailing\"";
        out_ += " data-timer-characters=\"";
        const text::TimerAdvances& c = s.characters;
        for (const auto& [character, advance] : c.advances)
            out_ += escapeXml(character);
        out_ += "\" data-timer-advances=\"";
        for (std::size_t i = 0; i < c.advances.size(); ++i) {
            if (i > 0)
                out_ += ' ';
            appendExactNumber(out_, c.advances[i].second);
        }
        out_ += '"';
        if (!c.kerning.empty()) {
            out_ += " data-timer-kerning=\"";
            for (std::size_t i = 0; i < c.kerning.size(); ++i) {
                if (i > 0)
                    out_ += ' ';
                out_ += escapeXml(c.kerning[i].first);
                out_ += ' ';
                appendExactNumber(out_, c.kerning[i].second);
            }
            out_ += '"';
        }
    }

    // The start of an element that draws the shape's outline, left open for its paint: a circle as
    // <circle>, everything else as a <path>.
    void appendOutline(const geometry::ShapeGeometry& shape) {
        if (shape.kind == ui::ShapeNode::Kind::circle) {
            const geometry::Rect& r = shape.rect;
            out_ += "<circle cx=\"";
            appendNumber(out_, r.x + r.width / 2);
            out_ += "\" cy=\"";
            appendNumber(out_, r.y + r.height / 2);
            out_ += "\" r=\"";
            appendNumber(out_, std::max(0.0, std::min(r.width, r.height) / 2));
            out_ += '"';
            return;
        }
        out_ += "<path d=\"";
        appendPathData(out_, shapePath(shape));
        out_ += '"';
    }

    // The characters and glyphs a run shows, for the faces' subsets; a timer's text will show every
    // digit.
    void note(const draw::DrawText::Run& run, bool timer) {
        if (run.face->path().empty())
            return;
        FontUsage::Face& face = usage_.of(*run.face);
        const Decoded chars = decodeCharacters(run.text);
        face.characters.insert(chars.begin(), chars.end());
        if (timer)
            for (const std::string_view c : text::timerCharacters())
                for (const char32_t cp : decodeCharacters(c))
                    face.characters.insert(cp);
        for (const draw::DrawText::Glyph& glyph : run.glyphs)
            face.glyphs.insert(glyph.id);
    }

    // The face's embedded family first, then its own family name for a renderer that has the font.
    void appendFamily(const text::FontFace& face) {
        if (face.path().empty()) {
            out_ += plainFamily(face.family());
            return;
        }
        out_ += '\'';
        out_ += options_.embedFaces ? documentFamily(face.id()) : pageFamily(face.id());
        out_ += "', ";
        out_ += plainFamily(face.family());
    }

    std::string& out_;
    const SvgOptions& options_;
    FontUsage& usage_;
    int serial_ = 0;
};

} // namespace

std::string writeSvg(const draw::Picture& picture, const SvgOptions& options) {
    std::string body;
    body.reserve(4096);
    FontUsage usage;
    SvgWriter writer(body, options, usage);
    for (const draw::DrawCommand& command : picture.commands)
        std::visit([&](const auto& c) { writer.write(c); }, command);
    std::string style;
    if (options.embedFaces && !usage.faces.empty())
        style = "<style>\n" + fontFaceRules(usage, documentFamily) + "</style>\n";
    if (!options.embedFaces && options.usage)
        options.usage->merge(usage);

    // The hash's hexadecimal digits, then "p" and the page's number: no two prefixes are alike.
    char prefix[48];
    const std::uint64_t hash = XXH3_64bits(body.data(), body.size());
    char* end = std::to_chars(prefix, prefix + sizeof prefix, hash & 0xFFFFFFFFFFull, 16).ptr;
    if (options.pageIds) {
        *end++ = 'p';
        end = std::to_chars(end, prefix + sizeof prefix, options.pageIds->pictures++).ptr;
    }
    const std::string_view id(prefix, end);

    std::string out;
    out.reserve(body.size() + style.size() + 512);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendNumber(out, picture.size.width);
    out += "\" height=\"";
    appendNumber(out, picture.size.height);
    out += "\" viewBox=\"0 0 ";
    appendNumber(out, picture.size.width);
    out += ' ';
    appendNumber(out, picture.size.height);
    out += "\">\n";
    for (const std::string* part : {&style, &body}) {
        std::size_t from = 0;
        for (std::size_t mark = part->find(idMark); mark != std::string::npos;
             mark = part->find(idMark, from)) {
            out.append(*part, from, mark - from);
            out += 't';
            out += id;
            from = mark + 1;
        }
        out.append(*part, from);
    }
    out += "</svg>\n";
    return out;
}

} // namespace tessary::render::svg
