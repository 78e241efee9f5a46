#include "platform/ui/view_text.h"

#include "platform/ui/timer_text.h"
#include "platform/ui/value_text.h"
#include "platform/ui/view_names.h"
#include "platform/ui/view_nodes.h"

#include <variant>
#include <vector>

namespace tessary::ui {

namespace {

std::string dateText(foundation::Date date) {
    return numberText(date.timeIntervalSinceReferenceDate());
}

std::string edgesText(EdgeSet edges) {
    if (const auto name = edgeSetName(edges); !name.empty())
        return std::string(name);
    std::string out = "[";
    for (const EdgeSet edge : {EdgeSet::top, EdgeSet::leading, EdgeSet::bottom, EdgeSet::trailing}) {
        if (!contains(edges, edge))
            continue;
        if (out.size() > 1)
            out += ", ";
        out += edgeSetName(edge);
    }
    return out + "]";
}

class TextDump {
public:
    explicit TextDump(std::optional<foundation::Date> at) : at_(at) {}

    std::string take() { return std::move(out_); }

    // A view's base node, then its modifiers innermost first, then what the base node holds.
    void view(const View& v, int depth) {
        std::vector<const ModifiedNode*> modifiers;
        const Node* base = &v.node();
        while (const auto* modified = std::get_if<ModifiedNode>(&base->value)) {
            modifiers.push_back(modified);
            base = &modified->content.node();
        }
        line(depth, std::visit(*this, base->value));
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            modifier((*it)->modifier, depth + 1);
        std::visit([this, depth](const auto& node) { contents(node, depth + 1); }, base->value);
    }

    std::string operator()(const HStackNode& node) const {
        return "HStack(alignment: " + std::string(alignmentName(node.alignment))
               + ", spacing: " + numberText(node.spacing) + ")";
    }
    std::string operator()(const VStackNode& node) const {
        return "VStack(alignment: " + std::string(alignmentName(node.alignment))
               + ", spacing: " + numberText(node.spacing) + ")";
    }
    std::string operator()(const TextNode& node) const { return std::visit(*this, node.content); }
    std::string operator()(const TextNode::Verbatim& text) const {
        return "Text(verbatim: " + quotedText(text.text.utf8()) + ")";
    }
    std::string operator()(const TextNode::Localized& text) const {
        return "Text(localizationKey: " + quotedText(text.key) + ") " + quotedText(text.resolved);
    }
    std::string operator()(const TextNode::Timer& timer) const {
        std::string out = "Text(timerInterval: " + dateText(timer.interval.lowerBound) + "..."
                          + dateText(timer.interval.upperBound)
                          + ", pauseTime: " + (timer.pauseTime ? dateText(*timer.pauseTime) : "nil")
                          + ", countsDown: " + (timer.countsDown ? "true" : "false")
                          + ", showsHours: " + (timer.showsHours ? "true" : "false") + ")";
        if (at_)
            out += " " + quotedText(timerText(timer, *at_));
        return out;
    }
    std::string operator()(const ImageNode& node) const { return std::visit(*this, node.source); }
    std::string operator()(const ImageNode::SystemName& image) const {
        return "Image(systemName: " + quotedText(image.name) + ")";
    }
    std::string operator()(const ImageNode::Named& image) const {
        return "Image(" + quotedText(image.name) + ")";
    }
    std::string operator()(const ShapeNode& node) const {
        switch (node.kind) {
        case ShapeNode::Kind::circle:
            return "Circle()";
        case ShapeNode::Kind::capsule:
            return "Capsule(style: " + std::string(cornerStyleName(node.style)) + ")";
        case ShapeNode::Kind::roundedRectangle:
            break;
        }
        return "RoundedRectangle(cornerRadius: " + numberText(node.cornerRadius)
               + ", style: " + std::string(cornerStyleName(node.style)) + ")";
    }
    std::string operator()(const ButtonNode& node) const {
        return "Button(intent: " + std::string(node.intentType) + ")";
    }
    std::string operator()(const AppViewNode& node) const {
        return std::string(node.name) + "(" + fieldsText(node.fields(node.value.get())) + ")";
    }
    std::string operator()(const ModifiedNode&) const { return {}; } // peeled off before

private:
    void contents(const HStackNode& node, int depth) { children(node.children, depth); }
    void contents(const VStackNode& node, int depth) { children(node.children, depth); }
    void contents(const ButtonNode& node, int depth) { view(node.label, depth); }
    void contents(const AppViewNode& node, int depth) { view(node.body, depth); }
    void contents(const auto&, int) {}

    void children(const std::vector<View>& views, int depth) {
        for (const View& v : views)
            view(v, depth);
    }

    void modifier(const Modifier& m, int depth) {
        line(depth, "." + std::string(modifierName(m)) + std::visit(Arguments{}, m));
        if (const auto* overlay = std::get_if<modifier::Overlay>(&m))
            view(overlay->overlay, depth + 1);
        else if (const auto* background = std::get_if<modifier::Background>(&m))
            view(background->background, depth + 1);
        else if (const auto* clip = std::get_if<modifier::ClipShape>(&m))
            view(clip->shape, depth + 1);
    }

    // A modifier's arguments in parentheses; a view argument is shown beneath the modifier instead.
    struct Arguments {
        std::string operator()(const modifier::Padding& m) const {
            return "(" + edgesText(m.edges) + ", " + numberText(m.length) + ")";
        }
        std::string operator()(const modifier::Frame& m) const {
            std::string out;
            m.forEachBound([&out](std::string_view key, double value) {
                out += key;
                out += ": " + numberText(value) + ", ";
            });
            return "(" + out + "alignment: " + std::string(alignmentName(m.alignment)) + ")";
        }
        std::string operator()(const modifier::FontModifier& m) const { return "(" + fontText(m.font) + ")"; }
        std::string operator()(const modifier::ForegroundStyle& m) const {
            return "(" + colorText(m.color) + ")";
        }
        std::string operator()(const modifier::LineLimit& m) const {
            return "(" + std::to_string(m.lines) + ")";
        }
        std::string operator()(const modifier::MinimumScaleFactor& m) const {
            return "(" + numberText(m.factor) + ")";
        }
        std::string operator()(const modifier::MultilineTextAlignment& m) const {
            return "(" + std::string(alignmentName(m.alignment)) + ")";
        }
        std::string operator()(const modifier::MonospacedDigit&) const { return "()"; }
        std::string operator()(const modifier::FixedSize& m) const {
            return std::string("(horizontal: ") + (m.horizontal ? "true" : "false")
                   + ", vertical: " + (m.vertical ? "true" : "false") + ")";
        }
        std::string operator()(const modifier::Overlay& m) const {
            return "(alignment: " + std::string(alignmentName(m.alignment)) + ")";
        }
        std::string operator()(const modifier::Background& m) const {
            return "(alignment: " + std::string(alignmentName(m.alignment)) + ")";
        }
        std::string operator()(const modifier::ClipShape&) const { return {}; }
        std::string operator()(const modifier::Fill& m) const { return "(" + colorText(m.color) + ")"; }
        std::string operator()(const modifier::StrokeBorder& m) const {
            return "(" + colorText(m.color) + ", lineWidth: " + numberText(m.lineWidth) + ")";
        }
        std::string operator()(const modifier::Blur& m) const {
            return "(radius: " + numberText(m.radius) + ", opaque: " + (m.opaque ? "true" : "false") + ")";
        }
        std::string operator()(const modifier::Opacity& m) const { return "(" + numberText(m.value) + ")"; }
        std::string operator()(const modifier::Resizable&) const {
            return "(capInsets: zero, resizingMode: stretch)";
        }
        std::string operator()(const modifier::Interpolation& m) const {
            return "(" + std::string(interpolationName(m.quality)) + ")";
        }
        std::string operator()(const modifier::ButtonStyle& m) const {
            return "(" + std::string(buttonStyleName(m.style)) + ")";
        }
        std::string operator()(const modifier::ActivityBackgroundTint& m) const {
            return "(" + colorText(m.color) + ")";
        }
        std::string operator()(const modifier::ActivitySystemActionForegroundColor& m) const {
            return "(" + colorText(m.color) + ")";
        }
    };

    void line(int depth, const std::string& text) {
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += text;
        out_ += '\n';
    }

    std::optional<foundation::Date> at_;
    std::string out_;
};

} // namespace

std::string viewText(const View& view, std::optional<foundation::Date> at) {
    TextDump dump(at);
    dump.view(view, 0);
    return dump.take();
}

} // namespace tessary::ui
