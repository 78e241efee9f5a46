#include "platform/ui/view_json.h"

#include "platform/foundation/json_writer.h"
#include "platform/ui/timer_text.h"
#include "platform/ui/view_names.h"

#include <cmath>
#include <variant>

namespace tessary::ui {

using foundation::JsonWriter;

void writeJsonNumber(JsonWriter& writer, double number) {
    if (std::isnan(number))
        writer.null();
    else if (std::isinf(number))
        writer.string(number > 0 ? "infinity" : "-infinity");
    else
        writer.value(number);
}

void writeJson(JsonWriter& writer, const Color& color) {
    writer.beginObject();
    std::visit(
        [&writer](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Color::Named>) {
                writer.member("named", colorName(c.name));
                if (c.opacityChanged) {
                    writer.key("opacity");
                    writeJsonNumber(writer, c.opacity);
                }
            } else {
                writer.member("colorSpace", "sRGB");
                const auto number = [&writer](std::string_view key, double value) {
                    writer.key(key);
                    writeJsonNumber(writer, value);
                };
                if constexpr (std::is_same_v<C, Color::RGB>) {
                    number("red", c.red);
                    number("green", c.green);
                    number("blue", c.blue);
                } else {
                    number("white", c.white);
                }
                number("opacity", c.opacity);
            }
        },
        color.value());
    writer.endObject();
}

void writeJson(JsonWriter& writer, const Font& font) {
    writer.beginObject();
    if (font.textStyle)
        writer.member("textStyle", textStyleName(*font.textStyle));
    if (font.design)
        writer.member("design", fontDesignName(*font.design));
    if (font.weight)
        writer.member("weight", fontWeightName(*font.weight));
    if (font.monospacedDigit)
        writer.member("monospacedDigit", true);
    writer.endObject();
}

namespace {
void writeDate(JsonWriter& writer, foundation::Date date) {
    writeJsonNumber(writer, date.timeIntervalSinceReferenceDate());
}
} // namespace

void writeJson(JsonWriter& writer, const foundation::ClosedDateRange& range) {
    writer.beginArray();
    writeDate(writer, range.lowerBound);
    writeDate(writer, range.upperBound);
    writer.endArray();
}

void writeJson(JsonWriter& writer, std::optional<foundation::Date> date) {
    if (date)
        writeDate(writer, *date);
    else
        writer.null();
}

namespace {

// Writes an app view's fields as members of the object being written, nested fields as an object.
struct FieldsJson {
    JsonWriter& w;

    void members(const Fields& fields) const {
        for (const Field& field : fields) {
            w.key(field.name);
            std::visit(*this, field.value.value);
        }
    }

    void operator()(FieldValue::Nil) const { w.null(); }
    void operator()(bool flag) const { w.value(flag); }
    void operator()(double number) const { writeJsonNumber(w, number); }
    void operator()(const std::string& text) const { w.string(text); }
    void operator()(foundation::Date date) const { writeDate(w, date); }
    void operator()(const foundation::ClosedDateRange& range) const { writeJson(w, range); }
    void operator()(const Color& color) const { writeJson(w, color); }
    void operator()(const Fields& fields) const {
        w.beginObject();
        members(fields);
        w.endObject();
    }
};

// Writes one node per object; the members of each kind in a fixed order.
class JsonDump {
public:
    JsonDump(JsonWriter& writer, std::optional<foundation::Date> at) : w_(writer), at_(at) {}

    void view(const View& view) { std::visit(*this, view.node().value); }

    void operator()(const HStackNode& node) {
        begin("HStack");
        w_.member("alignment", alignmentName(node.alignment));
        number("spacing", node.spacing);
        children(node.children);
        w_.endObject();
    }

    void operator()(const VStackNode& node) {
        begin("VStack");
        w_.member("alignment", alignmentName(node.alignment));
        number("spacing", node.spacing);
        children(node.children);
        w_.endObject();
    }

    void operator()(const TextNode& node) {
        begin("Text");
        std::visit(*this, node.content);
        w_.endObject();
    }
    void operator()(const TextNode::Verbatim& text) { w_.member("verbatim", text.text); }
    void operator()(const TextNode::Localized& text) {
        w_.member("localizationKey", text.key);
        w_.member("resolved", text.resolved);
    }
    void operator()(const TextNode::Timer& timer) {
        w_.key("timerInterval");
        writeJson(w_, timer.interval);
        w_.key("pauseTime");
        writeJson(w_, timer.pauseTime);
        w_.member("countsDown", timer.countsDown);
        w_.member("showsHours", timer.showsHours);
        if (at_)
            w_.member("text", timerText(timer, *at_));
    }

    void operator()(const ImageNode& node) {
        begin("Image");
        std::visit(*this, node.source);
        w_.endObject();
    }
    void operator()(const ImageNode::SystemName& image) { w_.member("systemName", image.name); }
    void operator()(const ImageNode::Named& image) { w_.member("name", image.name); }

    void operator()(const ShapeNode& node) {
        switch (node.kind) {
        case ShapeNode::Kind::circle:
            begin("Circle");
            break;
        case ShapeNode::Kind::capsule:
            begin("Capsule");
            w_.member("style", cornerStyleName(node.style));
            break;
        case ShapeNode::Kind::roundedRectangle:
            begin("RoundedRectangle");
            number("cornerRadius", node.cornerRadius);
            w_.member("style", cornerStyleName(node.style));
            break;
        }
        w_.endObject();
    }

    void operator()(const ButtonNode& node) {
        begin("Button");
        w_.member("intent", node.intentType);
        child("label", node.label);
        w_.endObject();
    }

    void operator()(const AppViewNode& node) {
        begin(node.name);
        FieldsJson{w_}.members(node.fields(node.value.get()));
        child("body", node.body);
        w_.endObject();
    }

    void operator()(const ModifiedNode& node) {
        begin(modifierName(node.modifier));
        std::visit(*this, node.modifier);
        child("content", node.content);
        // The second view of overlay and background follows the view it decorates.
        if (const auto* overlay = std::get_if<modifier::Overlay>(&node.modifier))
            child("overlay", overlay->overlay);
        else if (const auto* background = std::get_if<modifier::Background>(&node.modifier))
            child("background", background->background);
        w_.endObject();
    }

    // The arguments of each modifier.
    void operator()(const modifier::Padding& m) {
        w_.key("edges");
        if (const auto name = edgeSetName(m.edges); !name.empty()) {
            w_.string(name);
        } else {
            w_.beginArray();
            for (const EdgeSet edge : {EdgeSet::top, EdgeSet::leading, EdgeSet::bottom, EdgeSet::trailing})
                if (contains(m.edges, edge))
                    w_.string(edgeSetName(edge));
            w_.endArray();
        }
        number("length", m.length);
    }
    void operator()(const modifier::Frame& m) {
        m.forEachBound([this](std::string_view key, double value) { number(key, value); });
        w_.member("alignment", alignmentName(m.alignment));
    }
    void operator()(const modifier::FontModifier& m) {
        w_.key("font");
        writeJson(w_, m.font);
    }
    void operator()(const modifier::ForegroundStyle& m) { color(m.color); }
    void operator()(const modifier::LineLimit& m) { w_.member("number", static_cast<std::int64_t>(m.lines)); }
    void operator()(const modifier::MinimumScaleFactor& m) { number("factor", m.factor); }
    void operator()(const modifier::MultilineTextAlignment& m) {
        w_.member("alignment", alignmentName(m.alignment));
    }
    void operator()(const modifier::MonospacedDigit&) {}
    void operator()(const modifier::FixedSize& m) {
        w_.member("horizontal", m.horizontal);
        w_.member("vertical", m.vertical);
    }
    void operator()(const modifier::Overlay& m) { w_.member("alignment", alignmentName(m.alignment)); }
    void operator()(const modifier::Background& m) { w_.member("alignment", alignmentName(m.alignment)); }
    void operator()(const modifier::ClipShape& m) { child("shape", m.shape); }
    void operator()(const modifier::Fill& m) { color(m.color); }
    void operator()(const modifier::StrokeBorder& m) {
        color(m.color);
        number("lineWidth", m.lineWidth);
    }
    void operator()(const modifier::Blur& m) {
        number("radius", m.radius);
        w_.member("opaque", m.opaque);
    }
    void operator()(const modifier::Opacity& m) { number("opacity", m.value); }
    void operator()(const modifier::Resizable&) {
        w_.key("capInsets").beginObject();
        for (const auto edge : {"top", "leading", "bottom", "trailing"})
            w_.member(edge, std::int64_t{0});
        w_.endObject();
        w_.member("resizingMode", "stretch");
    }
    void operator()(const modifier::Interpolation& m) {
        w_.member("interpolation", interpolationName(m.quality));
    }
    void operator()(const modifier::ButtonStyle& m) { w_.member("style", buttonStyleName(m.style)); }
    void operator()(const modifier::ActivityBackgroundTint& m) { color(m.color); }
    void operator()(const modifier::ActivitySystemActionForegroundColor& m) { color(m.color); }

private:
    void begin(std::string_view type) {
        w_.beginObject();
        w_.member("type", type);
    }
    void number(std::string_view key, double value) {
        w_.key(key);
        writeJsonNumber(w_, value);
    }
    void color(const Color& c) {
        w_.key("color");
        writeJson(w_, c);
    }
    void child(std::string_view key, const View& v) {
        w_.key(key);
        view(v);
    }
    void children(const std::vector<View>& views) {
        w_.key("children").beginArray();
        for (const View& v : views)
            view(v);
        w_.endArray();
    }

    JsonWriter& w_;
    std::optional<foundation::Date> at_;
};

} // namespace

void writeJson(JsonWriter& writer, const View& view, std::optional<foundation::Date> at) {
    JsonDump(writer, at).view(view);
}

std::string viewJson(const View& view, std::optional<foundation::Date> at) {
    std::string out;
    JsonWriter writer(out);
    writeJson(writer, view, at);
    return out;
}

} // namespace tessary::ui
