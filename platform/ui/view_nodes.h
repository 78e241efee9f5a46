#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/unicode_string.h"
#include "platform/ui/view.h"

#include <string>
#include <variant>

namespace tessary::ui {

using foundation::ClosedDateRange;
using foundation::Date;

struct HStackNode {
    VerticalAlignment alignment;
    double spacing;
    std::vector<View> children; // absent optional children are left out
    friend bool operator==(const HStackNode&, const HStackNode&) = default;
};

struct VStackNode {
    HorizontalAlignment alignment;
    double spacing;
    std::vector<View> children;
    friend bool operator==(const VStackNode&, const VStackNode&) = default;
};

struct TextNode {
    // Text(verbatim:): shown as it stands, never looked up.
    struct Verbatim {
        foundation::UnicodeString text; // shared with the record it came from, not copied
        // The same bytes: a view shows the text as it stands.
        friend bool operator==(const Verbatim& a, const Verbatim& b) {
            return a.text.utf8() == b.text.utf8();
        }
    };
    // Text from a localization key, with what the main bundle's default table gave for it.
    struct Localized {
        std::string key;
        std::string resolved;
        friend bool operator==(const Localized&, const Localized&) = default;
    };
    // Text(timerInterval:pauseTime:countsDown:showsHours:), which the platform keeps current.
    struct Timer {
        ClosedDateRange interval;
        std::optional<Date> pauseTime;
        bool countsDown;
        bool showsHours;
        friend bool operator==(const Timer&, const Timer&) = default;
    };
    std::variant<Verbatim, Localized, Timer> content;
    friend bool operator==(const TextNode&, const TextNode&) = default;
};

struct ImageNode {
    struct SystemName {
        std::string name;
        friend bool operator==(const SystemName&, const SystemName&) = default;
    };
    // Image(_:bundle:) with no bundle: looked up by name in the main bundle.
    struct Named {
        std::string name;
        friend bool operator==(const Named&, const Named&) = default;
    };
    std::variant<SystemName, Named> source;
    friend bool operator==(const ImageNode&, const ImageNode&) = default;
};

struct ShapeNode {
    enum class Kind { circle, capsule, roundedRectangle };
    Kind kind;
    double cornerRadius = 0; // roundedRectangle only
    RoundedCornerStyle style = RoundedCornerStyle::circular;
    friend bool operator==(const ShapeNode&, const ShapeNode&) = default;
};

// Button(intent:label:): a tap hands the intent, named by its type, to the host.
struct ButtonNode {
    std::string_view intentType;
    View label;
    friend bool operator==(const ButtonNode&, const ButtonNode&) = default;
};

// An app view (anything with a body): its name, its value with the fields it shows, and the body it
// built.
struct AppViewNode {
    std::string_view name;
    std::shared_ptr<const void> value;
    Fields (*fields)(const void* value);
    View body;
    friend bool operator==(const AppViewNode& a, const AppViewNode& b);
};

// The modifiers, each with its arguments; the view it wraps is ModifiedNode::content.
namespace modifier {
struct Padding {
    EdgeSet edges;
    double length;
    friend bool operator==(const Padding&, const Padding&) = default;
};
using Frame = View::FrameArguments;
struct FontModifier {
    Font font;
    friend bool operator==(const FontModifier&, const FontModifier&) = default;
};
struct ForegroundStyle {
    Color color;
    friend bool operator==(const ForegroundStyle&, const ForegroundStyle&) = default;
};
struct LineLimit {
    int lines;
    friend bool operator==(const LineLimit&, const LineLimit&) = default;
};
struct MinimumScaleFactor {
    double factor;
    friend bool operator==(const MinimumScaleFactor&, const MinimumScaleFactor&) = default;
};
struct MultilineTextAlignment {
    TextAlignment alignment;
    friend bool operator==(const MultilineTextAlignment&, const MultilineTextAlignment&) = default;
};
struct MonospacedDigit {
    friend bool operator==(const MonospacedDigit&, const MonospacedDigit&) = default;
};
struct FixedSize {
    bool horizontal;
    bool vertical;
    friend bool operator==(const FixedSize&, const FixedSize&) = default;
};
struct Overlay {
    View overlay;
    Alignment alignment;
    friend bool operator==(const Overlay&, const Overlay&) = default;
};
struct Background {
    View background;
    Alignment alignment;
    friend bool operator==(const Background&, const Background&) = default;
};
struct ClipShape {
    View shape;
    friend bool operator==(const ClipShape&, const ClipShape&) = default;
};
struct Fill {
    Color color;
    friend bool operator==(const Fill&, const Fill&) = default;
};
struct StrokeBorder {
    Color color;
    double lineWidth;
    friend bool operator==(const StrokeBorder&, const StrokeBorder&) = default;
};
struct Blur {
    double radius;
    bool opaque;
    friend bool operator==(const Blur&, const Blur&) = default;
};
struct Opacity {
    double value;
    friend bool operator==(const Opacity&, const Opacity&) = default;
};
struct Resizable {
    friend bool operator==(const Resizable&, const Resizable&) = default;
};
struct Interpolation {
    View::Interpolation quality;
    friend bool operator==(const Interpolation&, const Interpolation&) = default;
};
struct ButtonStyle {
    View::ButtonStyle style;
    friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};
struct ActivityBackgroundTint {
    Color color;
    friend bool operator==(const ActivityBackgroundTint&, const ActivityBackgroundTint&) = default;
};
struct ActivitySystemActionForegroundColor {
    Color color;
    friend bool operator==(const ActivitySystemActionForegroundColor&,
                           const ActivitySystemActionForegroundColor&) = default;
};
} // namespace modifier

using Modifier =
    std::variant<modifier::Padding, modifier::Frame, modifier::FontModifier, modifier::ForegroundStyle,
                 modifier::LineLimit, modifier::MinimumScaleFactor, modifier::MultilineTextAlignment,
                 modifier::MonospacedDigit, modifier::FixedSize, modifier::Overlay, modifier::Background,
                 modifier::ClipShape, modifier::Fill, modifier::StrokeBorder, modifier::Blur,
                 modifier::Opacity, modifier::Resizable, modifier::Interpolation, modifier::ButtonStyle,
                 modifier::ActivityBackgroundTint, modifier::ActivitySystemActionForegroundColor>;

struct ModifiedNode {
    View content;
    Modifier modifier;
    friend bool operator==(const ModifiedNode&, const ModifiedNode&) = default;
};

// The closed set of toolkit operations; layout, dumps and writers visit it exhaustively.
struct Node {
    std::variant<HStackNode, VStackNode, TextNode, ImageNode, ShapeNode, ButtonNode, AppViewNode,
                 ModifiedNode>
        value;
    friend bool operator==(const Node&, const Node&) = default;
};

namespace detail {
template <AppView T> std::shared_ptr<const Node> appViewNode(const T& view) {
    auto value = std::make_shared<const T>(view);
    View body = value->body();
    return std::make_shared<const Node>(Node{AppViewNode{
        .name = T::viewName,
        .value = value,
        .fields = [](const void* v) { return static_cast<const T*>(v)->fields(); },
        .body = std::move(body),
    }});
}
} // namespace detail

} // namespace tessary::ui
