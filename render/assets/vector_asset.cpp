#include "render/assets/vector_asset.h"

#include "render/geometry/svg_path_data.h"
#include "render/render_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace tessary::render::assets {
namespace {

constexpr double kappa = 0.5522847498307936; // a quarter ellipse as one cubic

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Attribute {
    std::string_view name;
    std::string_view value;
};

// One tag of the document: <name ...>, <name .../> or </name>.
struct Tag {
    std::string_view name;
    std::vector<Attribute> attributes;
    bool closing = false;
    bool empty = false; // written <name .../>
};

// A paint as written: a colour, or a reference to a gradient that may be defined further on.
using WrittenPaint = std::variant<display::Rgba, std::string_view>;

struct WrittenShape {
    geometry::Path path;
    WrittenPaint fill;
    bool evenOdd;
    double opacity;
};

class AssetReader {
public:
    AssetReader(std::string_view svg, std::string_view name) : svg_(svg), name_(name) {}

    VectorAsset read() {
        std::optional<Tag> tag = next();
        if (!tag || tag->closing || tag->name != "svg")
            fail("has no root <svg> element");
        VectorAsset asset{.viewBox = rootViewBox(*tag)};
        if (!tag->empty)
            readChildren("svg", [&](const Tag& child) { readTopLevel(child); });
        if (next())
            fail("has content after its root element");
        for (WrittenShape& shape : shapes_)
            asset.shapes.push_back(
                {std::move(shape.path), resolve(shape.fill), shape.evenOdd, shape.opacity});
        return asset;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw RenderError("the image asset \"" + std::string(name_) + "\" " + what);
    }
    [[noreturn]] void unsupported(const Tag& tag, std::string_view attribute) const {
        fail("uses the attribute " + std::string(attribute) + " on <" + std::string(tag.name)
             + ">, which the PNG writer does not draw");
    }

    // The next tag, skipping the XML declaration, comments and white space; none at the end.
    std::optional<Tag> next() {
        for (;;) {
            while (pos_ < svg_.size() && isSpace(svg_[pos_]))
                ++pos_;
            if (pos_ >= svg_.size())
                return std::nullopt;
            if (svg_[pos_] != '<')
                fail("holds text outside its elements");
            if (svg_.substr(pos_, 5) == "<?xml") {
                skipPast("?>");
            } else if (svg_.substr(pos_, 4) == "<!--") {
                skipPast("-->");
            } else if (svg_.substr(pos_, 2) == "<!") {
                fail("holds a declaration or CDATA section, which the PNG writer does not read");
            } else {
                return readTag();
            }
        }
    }

    void skipPast(std::string_view end) {
        const std::size_t at = svg_.find(end, pos_);
        if (at == std::string_view::npos)
            fail("ends inside a comment or declaration");
        pos_ = at + end.size();
    }

    std::string_view readName() {
        const std::size_t start = pos_;
        while (pos_ < svg_.size() && !isSpace(svg_[pos_]) && svg_[pos_] != '>' && svg_[pos_] != '/'
               && svg_[pos_] != '=')
            ++pos_;
        if (pos_ == start)
            fail("holds a tag it cannot read at offset " + std::to_string(start));
        return svg_.substr(start, pos_ - start);
    }

    Tag readTag() {
        Tag tag;
        ++pos_; // '<'
        if (pos_ < svg_.size() && svg_[pos_] == '/') {
            tag.closing = true;
            ++pos_;
        }
        tag.name = readName();
        for (;;) {
            while (pos_ < svg_.size() && isSpace(svg_[pos_]))
                ++pos_;
            if (pos_ >= svg_.size())
                fail("ends inside the tag <" + std::string(tag.name) + ">");
            if (svg_[pos_] == '>') {
                ++pos_;
                return tag;
            }
            if (svg_.substr(pos_, 2) == "/>" && !tag.closing) {
                pos_ += 2;
                tag.empty = true;
                return tag;
            }
            if (tag.closing)
                fail("holds a closing tag with attributes: </" + std::string(tag.name) + ">");
            const std::string_view attributeName = readName();
            while (pos_ < svg_.size() && isSpace(svg_[pos_]))
                ++pos_;
            if (pos_ >= svg_.size() || svg_[pos_] != '=')
                fail("has an attribute without a value: " + std::string(attributeName));
            ++pos_;
            while (pos_ < svg_.size() && isSpace(svg_[pos_]))
                ++pos_;
            if (pos_ >= svg_.size() || (svg_[pos_] != '"' && svg_[pos_] != '\''))
                fail("has an attribute value without quotes: " + std::string(attributeName));
            const std::size_t end = svg_.find(svg_[pos_], pos_ + 1);
            if (end == std::string_view::npos)
                fail("ends inside the attribute " + std::string(attributeName));
            const std::string_view value = svg_.substr(pos_ + 1, end - pos_ - 1);
            if (value.find_first_of("&<") != std::string_view::npos)
                fail("has a character reference in the attribute " + std::string(attributeName)
                     + ", which the PNG writer does not read");
            tag.attributes.push_back({attributeName, value});
            pos_ = end + 1;
        }
    }

    // Reads the children of the element `parent` up to its closing tag.
    template <class Visit> void readChildren(std::string_view parent, Visit&& visit) {
        for (;;) {
            std::optional<Tag> tag = next();
            if (!tag)
                fail("ends before </" + std::string(parent) + ">");
            if (tag->closing) {
                if (tag->name != parent)
                    fail("closes <" + std::string(parent) + "> with </" + std::string(tag->name) + ">");
                return;
            }
            visit(*tag);
        }
    }

    void skipEmptyElement(const Tag& tag) {
        if (!tag.empty)
            readChildren(tag.name, [&](const Tag& child) {
                fail("has <" + std::string(child.name) + "> inside <" + std::string(tag.name)
                     + ">, which the PNG writer does not draw");
            });
    }

    void readTopLevel(const Tag& tag) {
        if (tag.name == "defs") {
            checkAttributes(tag, {"id"});
            if (!tag.empty)
                readChildren("defs", [&](const Tag& child) { readGradient(child); });
        } else if (tag.name == "linearGradient" || tag.name == "radialGradient") {
            readGradient(tag);
        } else if (tag.name == "rect") {
            readRect(tag);
        } else if (tag.name == "path") {
            readPath(tag);
        } else {
            fail("uses the element <" + std::string(tag.name) + ">, which the PNG writer does not draw");
        }
    }

    void checkAttributes(const Tag& tag, std::initializer_list<std::string_view> known) const {
        for (const Attribute& a : tag.attributes)
            if (std::find(known.begin(), known.end(), a.name) == known.end())
                unsupported(tag, a.name);
    }

    static std::optional<std::string_view> find(const Tag& tag, std::string_view name) {
        for (const Attribute& a : tag.attributes)
            if (a.name == name)
                return a.value;
        return std::nullopt;
    }

    static std::string_view trim(std::string_view text) {
        while (!text.empty() && isSpace(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && isSpace(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // A number, with "px" or, where `percent` is allowed, "%" (as a fraction).
    double number(const Tag& tag, std::string_view attribute, std::string_view text,
                  bool percent = false) const {
        text = trim(text);
        double scale = 1;
        if (percent && text.ends_with('%')) {
            text.remove_suffix(1);
            scale = 0.01;
        } else if (text.ends_with("px")) {
            text.remove_suffix(2);
        }
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
            fail("has " + std::string(attribute) + "=\"" + std::string(text) + "\" on <"
                 + std::string(tag.name) + ">, which is not a number");
        return value * scale;
    }
    double number(const Tag& tag, std::string_view attribute, double fallback, bool percent = false) const {
        const auto text = find(tag, attribute);
        return text ? number(tag, attribute, *text, percent) : fallback;
    }

    geometry::Rect rootViewBox(const Tag& tag) {
        checkAttributes(tag, {"xmlns", "xmlns:xlink", "version", "viewBox", "width", "height",
                              "preserveAspectRatio", "id"});
        if (const auto viewBox = find(tag, "viewBox")) {
            double values[4];
            std::string_view rest = *viewBox;
            for (double& v : values) {
                rest = trim(rest);
                if (!rest.empty() && rest.front() == ',')
                    rest = trim(rest.substr(1));
                const std::size_t end = std::min(rest.find_first_of(" ,\t\n\r"), rest.size());
                v = number(tag, "viewBox", rest.substr(0, end));
                rest.remove_prefix(end);
            }
            if (!trim(rest).empty() || values[2] <= 0 || values[3] <= 0)
                fail("has a viewBox that is not four numbers with a positive width and height");
            return {values[0], values[1], values[2], values[3]};
        }
        const double width = number(tag, "width", 0.0);
        const double height = number(tag, "height", 0.0);
        if (width <= 0 || height <= 0)
            fail("has neither a viewBox nor a width and height");
        return {0, 0, width, height};
    }

    display::Rgba color(const Tag& tag, std::string_view attribute, std::string_view text) const {
        text = trim(text);
        const auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        if (text == "black")
            return {0, 0, 0, 1};
        if (text == "white")
            return {1, 1, 1, 1};
        if (text.starts_with('#') && (text.size() == 4 || text.size() == 7)) {
            int digits[6];
            const std::size_t count = text.size() - 1;
            bool valid = true;
            for (std::size_t i = 0; i < count; ++i)
                valid = valid && (digits[i] = hex(text[i + 1])) >= 0;
            if (valid) {
                const auto channel = [&](int i) {
                    return count == 3 ? (digits[i] * 17) / 255.0
                                      : (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0;
                };
                return {channel(0), channel(1), channel(2), 1};
            }
        }
        fail("has " + std::string(attribute) + "=\"" + std::string(text) + "\" on <" + std::string(tag.name)
             + ">, a colour the PNG writer does not read");
    }

    double unitInterval(const Tag& tag, std::string_view attribute) const {
        return std::clamp(number(tag, attribute, 1.0, true), 0.0, 1.0);
    }

    void readGradient(const Tag& tag) {
        const bool linear = tag.name == "linearGradient";
        if (!linear && tag.name != "radialGradient")
            fail("has <" + std::string(tag.name) + "> in <defs>, which the PNG writer does not draw");
        if (linear)
            checkAttributes(tag, {"id", "x1", "y1", "x2", "y2", "gradientUnits", "spreadMethod"});
        else
            checkAttributes(tag, {"id", "cx", "cy", "r", "fx", "fy", "gradientUnits", "spreadMethod"});
        const auto id = find(tag, "id");
        if (!id || id->empty())
            fail("has a <" + std::string(tag.name) + "> without an id");
        if (const auto spread = find(tag, "spreadMethod"); spread && *spread != "pad")
            unsupported(tag, "spreadMethod");
        const auto units = find(tag, "gradientUnits").value_or("objectBoundingBox");
        if (units != "objectBoundingBox" && units != "userSpaceOnUse")
            unsupported(tag, "gradientUnits");
        const bool userSpace = units == "userSpaceOnUse";

        std::vector<GradientStop> stops;
        if (!tag.empty)
            readChildren(tag.name, [&](const Tag& child) {
                if (child.name != "stop")
                    fail("has <" + std::string(child.name)
                         + "> in a gradient, which the PNG writer does not draw");
                checkAttributes(child, {"offset", "stop-color", "stop-opacity"});
                display::Rgba stopColor =
                    color(child, "stop-color", find(child, "stop-color").value_or("black"));
                stopColor.alpha = unitInterval(child, "stop-opacity");
                double offset = std::clamp(number(child, "offset", 0.0, true), 0.0, 1.0);
                if (!stops.empty())
                    offset = std::max(offset, stops.back().offset);
                stops.push_back({offset, stopColor});
                skipEmptyElement(child);
            });
        if (stops.empty())
            fail("has the gradient \"" + std::string(*id) + "\" without stops");

        const bool percent = !userSpace;
        AssetPaint paint;
        if (linear) {
            paint = LinearGradient{
                .from = {number(tag, "x1", 0.0, percent), number(tag, "y1", 0.0, percent)},
                .to = {number(tag, "x2", 1.0, percent), number(tag, "y2", 0.0, percent)},
                .userSpace = userSpace,
                .stops = std::move(stops),
            };
        } else {
            const geometry::Point center{number(tag, "cx", 0.5, percent), number(tag, "cy", 0.5, percent)};
            paint = RadialGradient{
                .center = center,
                .radius = number(tag, "r", 0.5, percent),
                .focus = {number(tag, "fx", center.x, percent), number(tag, "fy", center.y, percent)},
                .userSpace = userSpace,
                .stops = std::move(stops),
            };
        }
        if (!gradients_.try_emplace(*id, std::move(paint)).second)
            fail("defines the id \"" + std::string(*id) + "\" twice");
    }

    // Fill, fill rule and opacity, shared by the shapes.
    void readPaint(const Tag& tag, geometry::Path path) {
        const std::string_view fill = trim(find(tag, "fill").value_or("black"));
        const auto rule = find(tag, "fill-rule").value_or("nonzero");
        if (rule != "nonzero" && rule != "evenodd")
            unsupported(tag, "fill-rule");
        const double opacity = unitInterval(tag, "opacity") * unitInterval(tag, "fill-opacity");
        skipEmptyElement(tag);
        if (fill == "none" || path.empty())
            return;
        WrittenPaint paint;
        if (fill.starts_with("url(#") && fill.ends_with(')'))
            paint = fill.substr(5, fill.size() - 6);
        else
            paint = color(tag, "fill", fill);
        shapes_.push_back({std::move(path), paint, rule == "evenodd", opacity});
    }

    void readRect(const Tag& tag) {
        checkAttributes(tag, {"id", "x", "y", "width", "height", "rx", "ry", "fill", "fill-opacity",
                              "fill-rule", "opacity"});
        const geometry::Rect r{number(tag, "x", 0.0), number(tag, "y", 0.0), number(tag, "width", 0.0),
                               number(tag, "height", 0.0)};
        const auto rxText = find(tag, "rx");
        const auto ryText = find(tag, "ry");
        double rx = rxText ? number(tag, "rx", *rxText) : ryText ? number(tag, "ry", *ryText) : 0;
        double ry = ryText ? number(tag, "ry", *ryText) : rx;
        if (r.width < 0 || r.height < 0 || rx < 0 || ry < 0)
            fail("has a <rect> with a negative size or radius");
        // A rectangle without area draws nothing.
        readPaint(tag, r.width > 0 && r.height > 0
                           ? roundedRectPath(r, std::min(rx, r.width / 2), std::min(ry, r.height / 2))
                           : geometry::Path{});
    }

    void readPath(const Tag& tag) {
        checkAttributes(tag, {"id", "d", "fill", "fill-opacity", "fill-rule", "opacity"});
        geometry::Path path;
        try {
            path = geometry::parseSvgPathData(find(tag, "d").value_or(""));
        } catch (const RenderError& error) {
            fail(std::string("has a <path> whose ") + error.what());
        }
        readPaint(tag, std::move(path));
    }

    static geometry::Path roundedRectPath(const geometry::Rect& r, double rx, double ry) {
        using Kind = geometry::PathElement::Kind;
        if (rx <= 0 || ry <= 0)
            return {{Kind::move, {r.x, r.y}},
                    {Kind::line, {r.maxX(), r.y}},
                    {Kind::line, {r.maxX(), r.maxY()}},
                    {Kind::line, {r.x, r.maxY()}},
                    {Kind::close, {r.x, r.y}}};
        const double hx = rx * (1 - kappa), hy = ry * (1 - kappa);
        return {
            {Kind::move, {r.x + rx, r.y}},
            {Kind::line, {r.maxX() - rx, r.y}},
            {Kind::cubic, {r.maxX(), r.y + ry}, {r.maxX() - hx, r.y}, {r.maxX(), r.y + hy}},
            {Kind::line, {r.maxX(), r.maxY() - ry}},
            {Kind::cubic, {r.maxX() - rx, r.maxY()}, {r.maxX(), r.maxY() - hy}, {r.maxX() - hx, r.maxY()}},
            {Kind::line, {r.x + rx, r.maxY()}},
            {Kind::cubic, {r.x, r.maxY() - ry}, {r.x + hx, r.maxY()}, {r.x, r.maxY() - hy}},
            {Kind::line, {r.x, r.y + ry}},
            {Kind::cubic, {r.x + rx, r.y}, {r.x, r.y + hy}, {r.x + hx, r.y}},
            {Kind::close, {r.x + rx, r.y}},
        };
    }

    AssetPaint resolve(const WrittenPaint& paint) const {
        if (const auto* color = std::get_if<display::Rgba>(&paint))
            return *color;
        const auto id = std::get<std::string_view>(paint);
        const auto it = gradients_.find(id);
        if (it == gradients_.end())
            fail("paints with \"url(#" + std::string(id) + ")\", which it does not define");
        return it->second;
    }

    std::string_view svg_;
    std::string_view name_;
    std::size_t pos_ = 0;
    std::map<std::string_view, AssetPaint> gradients_;
    std::vector<WrittenShape> shapes_;
};

} // namespace

VectorAsset parseVectorAsset(std::string_view svg, std::string_view name) {
    return AssetReader(svg, name).read();
}

} // namespace tessary::render::assets
