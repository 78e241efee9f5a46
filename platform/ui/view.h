#pragma once

#include "platform/ui/app_view_fields.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/geometry.h"

#include <concepts>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::ui {

struct Node;
class View;

// An app view: a plain value with its fields, a name for the dumps, and a body built from the fields
// alone. It converts to a View that shows it under its name, with its fields and its body; two are
// equal when their names, fields and bodies are.
//   struct StopButton {
//       static constexpr std::string_view viewName = "StopButton";
//       foundation::UnicodeString title;
//       View body() const;
//       Fields fields() const { return {{"title", title}}; }
//   };
template <class T>
concept AppView = requires(const T& view) {
    { T::viewName } -> std::convertible_to<std::string_view>;
    view.body();
    { view.fields() } -> std::same_as<Fields>;
};

namespace detail {
template <AppView T> std::shared_ptr<const Node> appViewNode(const T& view);
}

// A view description: an immutable tree of toolkit operations. Copying a view is free; nothing can
// change it. An app view (see AppView above) converts to a View.
class View {
public:
    explicit View(Node node);
    explicit View(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    template <AppView T> View(const T& appView) : node_(detail::appViewNode(appView)) {}

    [[nodiscard]] const Node& node() const { return *node_; }

    // Modifiers: each wraps the view built so far and returns the new view.
    [[nodiscard]] View padding(EdgeSet edges, double length) const;
    struct FrameArguments;
    [[nodiscard]] View frame(const FrameArguments& frame) const;
    [[nodiscard]] View font(const Font& font) const;
    [[nodiscard]] View foregroundStyle(const Color& color) const;
    [[nodiscard]] View lineLimit(int lines) const;
    [[nodiscard]] View minimumScaleFactor(double factor) const;
    [[nodiscard]] View multilineTextAlignment(TextAlignment alignment) const;
    [[nodiscard]] View monospacedDigit() const;
    [[nodiscard]] View fixedSize(bool horizontal, bool vertical) const;
    [[nodiscard]] View overlay(View overlay, Alignment alignment = Alignment::center) const;
    [[nodiscard]] View background(View background, Alignment alignment = Alignment::center) const;
    [[nodiscard]] View clipShape(View shape) const;
    [[nodiscard]] View fill(const Color& color) const;
    [[nodiscard]] View strokeBorder(const Color& color, double lineWidth) const;
    [[nodiscard]] View blur(double radius, bool opaque = false) const;
    [[nodiscard]] View opacity(double value) const;
    [[nodiscard]] View resizable() const; // zero cap insets, stretch
    enum class Interpolation { none, low, medium, high };
    [[nodiscard]] View interpolation(Interpolation quality) const;
    enum class ButtonStyle { plain };
    [[nodiscard]] View buttonStyle(ButtonStyle style) const;
    [[nodiscard]] View activityBackgroundTint(const Color& color) const;
    [[nodiscard]] View activitySystemActionForegroundColor(const Color& color) const;

    friend bool operator==(const View& a, const View& b);

private:
    std::shared_ptr<const Node> node_;
};

// The arguments of both frame operations: frame(width:height:alignment:) sets `width` and/or
// `height`; the flexible frame sets any of the min/ideal/max bounds. A bound left unset is absent.
struct View::FrameArguments {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> minWidth;
    std::optional<double> idealWidth;
    std::optional<double> maxWidth;
    std::optional<double> minHeight;
    std::optional<double> idealHeight;
    std::optional<double> maxHeight;
    Alignment alignment = Alignment::center;

    // Calls `visit(name, bound)` for every bound that is set, in the toolkit's parameter order.
    template <class Visitor> void forEachBound(Visitor&& visit) const {
        const std::pair<std::string_view, const std::optional<double>*> bounds[] = {
            {"width", &width},
            {"height", &height},
            {"minWidth", &minWidth},
            {"idealWidth", &idealWidth},
            {"maxWidth", &maxWidth},
            {"minHeight", &minHeight},
            {"idealHeight", &idealHeight},
            {"maxHeight", &maxHeight},
        };
        for (const auto& [name, bound] : bounds)
            if (*bound)
                visit(name, **bound);
    }

    friend bool operator==(const FrameArguments&, const FrameArguments&) = default;
};

// An optional child of a container: an absent one takes no space and adds no spacing.
using OptionalView = std::optional<View>;

// Primitives.
struct HStackArguments {
    VerticalAlignment alignment = VerticalAlignment::center;
    double spacing = 0;
};
struct VStackArguments {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    double spacing = 0;
};
[[nodiscard]] View HStack(HStackArguments arguments, std::initializer_list<OptionalView> children);
[[nodiscard]] View VStack(VStackArguments arguments, std::initializer_list<OptionalView> children);
[[nodiscard]] View Circle();
[[nodiscard]] View Capsule(RoundedCornerStyle style = RoundedCornerStyle::circular);
[[nodiscard]] View RoundedRectangle(double cornerRadius,
                                    RoundedCornerStyle style = RoundedCornerStyle::circular);

} // namespace tessary::ui

#include "platform/ui/view_nodes.h"
