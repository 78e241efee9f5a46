#include "platform/foundation/bundle.h"
#include "platform/ui/timer_text.h"
#include "render/assets/svg_asset.h"
#include "render/layout/box.h"
#include "render/text/text_measurer.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::layout {
namespace {

// Lengths from a view description are used only when they are finite; a negative one counts as zero.
double length(double value) {
    return std::isfinite(value) ? std::max(0.0, value) : 0.0;
}

class Resolver {
public:
    Resolver(foundation::Date at, const text::TextMeasurer& measurer, ResolvedView& out)
        : at_(at), measurer_(measurer), out_(out) {}

    BoxIndex resolve(const ui::View& view, const Environment& env) {
        return std::visit([&](const auto& node) { return resolveNode(node, env); }, view.node().value);
    }

private:
    BoxIndex add(Box box) {
        out_.boxes.push_back(std::move(box));
        return static_cast<BoxIndex>(out_.boxes.size() - 1);
    }
    // Reserves the parent's place before its children, so that boxes come in depth-first order.
    BoxIndex reserve() { return add(Box{OpacityBox{1, 0}}); }

    static display::Rgba foreground(const Environment& env) {
        return env.foreground.value_or(env.defaultForeground);
    }

    template <class Stack>
    BoxIndex resolveStack(const Stack& node, Axis axis, StackAlignment alignment, const Environment& env) {
        const BoxIndex index = reserve();
        StackBox stack{axis, alignment, length(node.spacing), {}};
        stack.children.reserve(node.children.size());
        for (const ui::View& child : node.children)
            stack.children.push_back(resolve(child, env));
        out_.boxes[index].kind = std::move(stack);
        return index;
    }

    BoxIndex resolveNode(const ui::HStackNode& node, const Environment& env) {
        const auto alignment = node.alignment == ui::VerticalAlignment::top      ? StackAlignment::start
                               : node.alignment == ui::VerticalAlignment::bottom ? StackAlignment::end
                                                                                 : StackAlignment::center;
        return resolveStack(node, Axis::horizontal, alignment, env);
    }
    BoxIndex resolveNode(const ui::VStackNode& node, const Environment& env) {
        const auto alignment = node.alignment == ui::HorizontalAlignment::leading    ? StackAlignment::start
                               : node.alignment == ui::HorizontalAlignment::trailing ? StackAlignment::end
                                                                                     : StackAlignment::center;
        return resolveStack(node, Axis::vertical, alignment, env);
    }

    BoxIndex resolveNode(const ui::TextNode& node, const Environment& env) {
        std::optional<ui::TextNode::Timer> timer;
        std::string text = std::visit(
            [&](const auto& content) -> std::string {
                using T = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<T, ui::TextNode::Verbatim>)
                    return std::string(content.text.utf8());
                else if constexpr (std::is_same_v<T, ui::TextNode::Localized>)
                    return content.resolved;
                else {
                    timer = content;
                    return ui::timerText(content, at_);
                }
            },
            node.content);
        const text::TextStyle style = text::textStyle(env.font, env.monospacedDigit, env.textSize);
        text::TextRequest request{
            .weight = style.weight, .tabularDigits = style.tabularDigits, .direction = env.layoutDirection};
        auto ellipsis = measurer_.shape("\u2026", request);
        // A timer text's characters are measured alike, for a page that sets its next texts.
        auto advances = timer ? timerAdvances(measurer_, request) : nullptr;
        if (env.lineLimit) {
            // No line is wider than the widest canvas: a text with a line limit needs no more than
            // that many such lines at its smallest size.
            const double lines = *env.lineLimit;
            request.enoughEms = lines * text::widestLine / (style.pointSize * env.minimumScaleFactor);
            request.enoughLines = static_cast<std::size_t>(*env.lineLimit);
        }
        return add(Box{TextBox{
            .shaped = measurer_.shape(text, request),
            .ellipsis = ellipsis,
            .rules = {.style = style,
                      .lineLimit = env.lineLimit,
                      .minimumScaleFactor = env.minimumScaleFactor,
                      .ellipsisWidth = ellipsis->width},
            .color = foreground(env),
            .alignment = env.textAlignment,
            .timer = timer,
            .timerAdvances = std::move(advances),
        }});
    }

    BoxIndex resolveImage(const ui::ImageNode& node, const Environment& env, bool resizable) {
        if (const auto* system = std::get_if<ui::ImageNode::SystemName>(&node.source)) {
            return add(Box{SymbolBox{.symbol = assets::symbolNamed(system->name),
                                     .pointSize = text::textStyle(env.font, false, env.textSize).pointSize,
                                     .color = foreground(env),
                                     .resizable = resizable}});
        }
        const auto& named = std::get<ui::ImageNode::Named>(node.source);
        AssetBox asset{
            .name = named.name, .svg = foundation::Bundle::main().image(named.name), .resizable = resizable};
        const auto parsed = asset.svg.and_then(assets::parseSvgAsset);
        if (parsed)
            asset.naturalSize = parsed->size;
        else
            asset.svg.reset();
        return add(Box{std::move(asset)});
    }
    BoxIndex resolveNode(const ui::ImageNode& node, const Environment& env) {
        return resolveImage(node, env, false);
    }

    BoxIndex resolveNode(const ui::ShapeNode& node, const Environment& env) {
        return add(Box{ShapeBox{.shape = node, .color = foreground(env)}});
    }
    BoxIndex resolveNode(const ui::ButtonNode& node, const Environment& env) {
        return resolve(node.label, env);
    }
    BoxIndex resolveNode(const ui::AppViewNode& node, const Environment& env) {
        return resolve(node.body, env);
    }

    BoxIndex resolveNode(const ui::ModifiedNode& node, const Environment& env) {
        return std::visit([&](const auto& modifier) { return resolveModifier(modifier, node.content, env); },
                          node.modifier);
    }

    // Modifiers that only set the environment.
    BoxIndex resolveModifier(const ui::modifier::FontModifier& m, const ui::View& content, Environment env) {
        env.font = m.font;
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::ForegroundStyle& m, const ui::View& content,
                             Environment env) {
        env.foreground = render::display::resolve(m.color, env.appearance);
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::LineLimit& m, const ui::View& content, Environment env) {
        env.lineLimit = std::max(m.lines, 1);
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::MinimumScaleFactor& m, const ui::View& content,
                             Environment env) {
        env.minimumScaleFactor = std::isfinite(m.factor) ? std::clamp(m.factor, 0.01, 1.0) : 1.0;
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::MultilineTextAlignment& m, const ui::View& content,
                             Environment env) {
        env.textAlignment = m.alignment;
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::MonospacedDigit&, const ui::View& content, Environment env) {
        env.monospacedDigit = true;
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::ActivitySystemActionForegroundColor& m,
                             const ui::View& content, Environment env) {
        env.defaultForeground = render::display::resolve(m.color, env.appearance);
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::ActivityBackgroundTint& m, const ui::View& content,
                             const Environment& env) {
        if (!out_.backgroundTint)
            out_.backgroundTint = render::display::resolve(m.color, env.appearance);
        return resolve(content, env);
    }

    // Modifiers that change nothing the renderer draws.
    BoxIndex resolveModifier(const ui::modifier::Interpolation&, const ui::View& content,
                             const Environment& env) {
        return resolve(content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::ButtonStyle&, const ui::View& content,
                             const Environment& env) {
        return resolve(content, env);
    }

    BoxIndex resolveModifier(const ui::modifier::Resizable&, const ui::View& content,
                             const Environment& env) {
        if (const auto* image = std::get_if<ui::ImageNode>(&content.node().value))
            return resolveImage(*image, env, true);
        return resolve(content, env);
    }

    // fill and strokeBorder paint the shape they wrap; on anything else they only set its colour.
    BoxIndex paintShape(const ui::View& content, const Environment& env, const ui::Color& color,
                        std::optional<double> strokeWidth) {
        if (const auto* shape = std::get_if<ui::ShapeNode>(&content.node().value))
            return add(Box{ShapeBox{.shape = *shape,
                                    .color = render::display::resolve(color, env.appearance),
                                    .strokeWidth = strokeWidth}});
        Environment inner = env;
        inner.foreground = render::display::resolve(color, env.appearance);
        return resolve(content, inner);
    }
    BoxIndex resolveModifier(const ui::modifier::Fill& m, const ui::View& content, const Environment& env) {
        return paintShape(content, env, m.color, std::nullopt);
    }
    BoxIndex resolveModifier(const ui::modifier::StrokeBorder& m, const ui::View& content,
                             const Environment& env) {
        return paintShape(content, env, m.color, length(m.lineWidth));
    }

    // Modifiers that make a box of their own.
    BoxIndex resolveModifier(const ui::modifier::Padding& m, const ui::View& content,
                             const Environment& env) {
        const BoxIndex index = reserve();
        const double l = length(m.length);
        const auto edge = [&](ui::EdgeSet e) {
            return ui::contains(m.edges, e) ? l : 0.0;
        };
        PaddingBox box{edge(ui::EdgeSet::top), edge(ui::EdgeSet::leading), edge(ui::EdgeSet::bottom),
                       edge(ui::EdgeSet::trailing), 0};
        box.content = resolve(content, env);
        out_.boxes[index].kind = box;
        return index;
    }
    BoxIndex resolveModifier(const ui::modifier::Frame& m, const ui::View& content, const Environment& env) {
        const BoxIndex index = reserve();
        FrameBox box{m, 0};
        // A bound must be a length; a negative or NaN one is left out, infinity is kept (fill what is
        // offered).
        for (auto* bound :
             {&box.frame.width, &box.frame.height, &box.frame.minWidth, &box.frame.idealWidth,
              &box.frame.maxWidth, &box.frame.minHeight, &box.frame.idealHeight, &box.frame.maxHeight})
            if (*bound && (std::isnan(**bound) || **bound < 0))
                bound->reset();
        for (auto* fixed : {&box.frame.width, &box.frame.height, &box.frame.minWidth, &box.frame.idealWidth,
                            &box.frame.minHeight, &box.frame.idealHeight})
            if (*fixed && std::isinf(**fixed))
                fixed->reset();
        box.content = resolve(content, env);
        out_.boxes[index].kind = box;
        return index;
    }
    BoxIndex resolveModifier(const ui::modifier::FixedSize& m, const ui::View& content,
                             const Environment& env) {
        const BoxIndex index = reserve();
        FixedSizeBox box{m.horizontal, m.vertical, 0};
        box.content = resolve(content, env);
        out_.boxes[index].kind = box;
        return index;
    }
    template <class Layer>
    BoxIndex resolveLayer(const Layer& m, bool inFront, const ui::View& layer, const ui::View& content,
                          const Environment& env) {
        const BoxIndex index = reserve();
        LayerBox box{0, 0, m.alignment, inFront};
        box.content = resolve(content, env);
        box.layer = resolve(layer, env);
        out_.boxes[index].kind = box;
        return index;
    }
    BoxIndex resolveModifier(const ui::modifier::Overlay& m, const ui::View& content,
                             const Environment& env) {
        return resolveLayer(m, true, m.overlay, content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::Background& m, const ui::View& content,
                             const Environment& env) {
        return resolveLayer(m, false, m.background, content, env);
    }
    BoxIndex resolveModifier(const ui::modifier::ClipShape& m, const ui::View& content,
                             const Environment& env) {
        const BoxIndex index = reserve();
        // The clip is the shape the modifier holds; a clip that is not a shape clips to the frame.
        ui::ShapeNode shape{ui::ShapeNode::Kind::roundedRectangle, 0, ui::RoundedCornerStyle::circular};
        if (const auto* s = std::get_if<ui::ShapeNode>(&m.shape.node().value))
            shape = *s;
        ClipBox box{shape, 0};
        box.content = resolve(content, env);
        out_.boxes[index].kind = box;
        return index;
    }
    BoxIndex resolveModifier(const ui::modifier::Blur& m, const ui::View& content, const Environment& env) {
        const BoxIndex index = reserve();
        BlurBox box{length(m.radius), 0};
        box.content = resolve(content, env);
        out_.boxes[index].kind = box;
        return index;
    }
    BoxIndex resolveModifier(const ui::modifier::Opacity& m, const ui::View& content,
                             const Environment& env) {
        const BoxIndex index = reserve();
        OpacityBox box{std::isfinite(m.value) ? std::clamp(m.value, 0.0, 1.0) : 1.0, 0};
        box.content = resolve(content, env);
        out_.boxes[index].kind = box;
        return index;
    }

    foundation::Date at_;
    const text::TextMeasurer& measurer_;
    ResolvedView& out_;
};

std::string quotedText(std::string_view text) {
    std::size_t most = std::min<std::size_t>(24, text.size());
    while (most < text.size() && (static_cast<unsigned char>(text[most]) & 0xC0) == 0x80)
        --most; // whole characters only
    std::string shown(text.substr(0, most));
    if (text.size() > most)
        shown += "\u2026";
    return "\"" + shown + "\"";
}

std::string_view shapeName(const ui::ShapeNode& shape) {
    switch (shape.kind) {
    case ui::ShapeNode::Kind::circle:
        return "Circle";
    case ui::ShapeNode::Kind::capsule:
        return "Capsule";
    case ui::ShapeNode::Kind::roundedRectangle:
        return "RoundedRectangle";
    }
    return "Shape";
}

} // namespace

Environment rootEnvironment(const display::DisplayEnvironment& display, display::Appearance appearance) {
    return {
        .defaultForeground =
            appearance == display::Appearance::light ? display::Rgba{0, 0, 0, 1} : display::Rgba{1, 1, 1, 1},
        .appearance = appearance,
        .textSize = display.textSize,
        .layoutDirection = display.layoutDirection,
    };
}

ResolvedView resolveView(const ui::View& view, foundation::Date at, const Environment& environment,
                         const text::TextMeasurer& measurer) {
    ResolvedView out{.layoutDirection = environment.layoutDirection};
    Resolver(at, measurer, out).resolve(view, environment);
    return out;
}

std::string boxName(const ResolvedView& view, BoxIndex index) {
    return std::visit(
        [](const auto& box) -> std::string {
            using T = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<T, StackBox>)
                return box.axis == Axis::horizontal ? "HStack" : "VStack";
            else if constexpr (std::is_same_v<T, TextBox>)
                return "Text " + quotedText(box.shaped->text);
            else if constexpr (std::is_same_v<T, SymbolBox>)
                return "Image(systemName: " + std::string(box.symbol ? box.symbol->name : "?") + ")";
            else if constexpr (std::is_same_v<T, AssetBox>)
                return "Image(" + box.name + ")";
            else if constexpr (std::is_same_v<T, ShapeBox>)
                return std::string(shapeName(box.shape));
            else if constexpr (std::is_same_v<T, PaddingBox>)
                return "padding";
            else if constexpr (std::is_same_v<T, FrameBox>)
                return "frame";
            else if constexpr (std::is_same_v<T, FixedSizeBox>)
                return "fixedSize";
            else if constexpr (std::is_same_v<T, LayerBox>)
                return box.inFront ? "overlay" : "background";
            else if constexpr (std::is_same_v<T, ClipBox>)
                return "clipShape";
            else if constexpr (std::is_same_v<T, BlurBox>)
                return "blur";
            else
                return "opacity";
        },
        view.boxes.at(index).kind);
}

} // namespace tessary::render::layout
