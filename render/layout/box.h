#pragma once

#include "platform/ui/view_nodes.h"
#include "render/assets/symbols.h"
#include "render/display/display_environment.h"
#include "render/display/rgba.h"
#include "render/geometry/geometry.h"
#include "render/text/shaped_text.h"
#include "render/text/text_layout.h"
#include "render/text/text_measurer.h"
#include "render/text/timer_advances.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessary::render::layout {

// A view description with its environment applied: every box knows its own font, colour and limits,
// and the modifiers that only set the environment are gone. Boxes live in one vector, the root first;
// a box names its children by their index.
using BoxIndex = std::uint32_t;

enum class Axis { horizontal, vertical };
enum class StackAlignment { start, center, end }; // top/leading, center, bottom/trailing

struct StackBox {
    Axis axis;                // controls the direction children follow one another
    StackAlignment alignment; // controls where children sit across that direction
    double spacing;           // controls the gap between neighbours
    std::vector<BoxIndex> children;
};

struct TextBox {
    std::shared_ptr<const text::ShapedText> shaped;
    std::shared_ptr<const text::ShapedText> ellipsis; // "…" in the same style, drawn where a line is cut
    text::TextLayoutRules rules;
    display::Rgba color;
    ui::TextAlignment alignment;              // controls where the lines sit within the text's width
    std::optional<ui::TextNode::Timer> timer; // the timer whose moment `shaped` shows
    // For a timer text: the advances of the characters it shows, measured as `shaped` was.
    std::shared_ptr<const text::TimerAdvances> timerAdvances;
};

struct SymbolBox {
    const assets::Symbol* symbol; // none: a name the renderer does not know
    double pointSize;             // controls the symbol's size, from the font in effect
    display::Rgba color;
    bool resizable; // controls whether it takes the size it is offered
};

struct AssetBox {
    std::string name;
    std::optional<std::string_view> svg; // none: the bundle has no such image
    geometry::Size naturalSize;
    bool resizable;
};

struct ShapeBox {
    ui::ShapeNode shape;
    display::Rgba color;
    std::optional<double> strokeWidth; // set: a stroke kept inside the outline; none: a fill
};

struct PaddingBox {
    double top, leading, bottom, trailing;
    BoxIndex content;
};

struct FrameBox {
    ui::View::FrameArguments frame;
    BoxIndex content;
};

struct FixedSizeBox {
    bool horizontal, vertical;
    BoxIndex content;
};

// overlay and background: a layer sized to its subject and aligned over it.
struct LayerBox {
    BoxIndex content;
    BoxIndex layer;
    ui::Alignment alignment;
    bool inFront; // controls overlay (true) or background (false)
};

struct ClipBox {
    ui::ShapeNode shape;
    BoxIndex content;
};

struct BlurBox {
    double radius;
    BoxIndex content;
};

struct OpacityBox {
    double value;
    BoxIndex content;
};

struct Box {
    std::variant<StackBox, TextBox, SymbolBox, AssetBox, ShapeBox, PaddingBox, FrameBox, FixedSizeBox,
                 LayerBox, ClipBox, BlurBox, OpacityBox>
        kind;
};

// A view resolved at one moment: its boxes and what it asks of the presentation around it.
struct ResolvedView {
    std::vector<Box> boxes; // the root is boxes[0]
    std::optional<display::Rgba>
        backgroundTint; // from activityBackgroundTint: the colour of the panel behind it
    display::LayoutDirection layoutDirection = display::LayoutDirection::leftToRight; // which side leading is
};

// The environment that views inherit until a modifier nearer to them sets a value again.
struct Environment {
    ui::Font font{};                             // controls the font of texts and symbols
    bool monospacedDigit = false;                // controls digits of equal width
    std::optional<display::Rgba> foreground;     // controls the colour of texts, symbols and unfilled shapes
    display::Rgba defaultForeground{1, 1, 1, 1}; // the colour used while no foreground style is set
    std::optional<int> lineLimit;                // controls the most lines of a text
    double minimumScaleFactor = 1;               // controls how far texts may shrink before they are cut
    ui::TextAlignment textAlignment = ui::TextAlignment::leading; // controls the lines' alignment
    display::Appearance appearance = display::Appearance::dark;   // controls the values of named colours
    display::ContentSizeCategory textSize =
        display::ContentSizeCategory::large; // controls the sizes of text styles
    display::LayoutDirection layoutDirection =
        display::LayoutDirection::leftToRight; // controls which side leading is
};

// The environment a presentation's view starts from on a display: its text size and direction, and
// `appearance` (the island is dark whatever the phone's appearance), with the appearance's primary
// label colour as the default foreground.
[[nodiscard]] Environment rootEnvironment(const display::DisplayEnvironment& display,
                                          display::Appearance appearance);

// Applies the environment to the view at `at`, the moment its timer texts show; texts are shaped by
// `measurer`.
[[nodiscard]] ResolvedView resolveView(const ui::View& view, foundation::Date at,
                                       const Environment& environment = {},
                                       const text::TextMeasurer& measurer = text::systemTextMeasurer());

// A short name of a box for listings: "HStack", "Text \"Hi\"", "Image(systemName: timer)", "padding", ...
[[nodiscard]] std::string boxName(const ResolvedView& view, BoxIndex index);

} // namespace tessary::render::layout
