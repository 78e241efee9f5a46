#pragma once

#include "platform/ui/view_nodes.h"
#include "render/assets/symbols.h"
#include "render/display/rgba.h"
#include "render/geometry/geometry.h"
#include "render/geometry/shape_path.h"
#include "render/layout/layout.h"
#include "render/layout/text_setting.h"
#include "render/text/font_face.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessary::render::draw {

// A shape painted with a fill, or with a stroke kept inside its outline.
struct DrawShape {
    geometry::ShapeGeometry geometry;
    display::Rgba color;
    std::optional<double> strokeWidth; // controls stroke (set) or fill (none)
    friend bool operator==(const DrawShape&, const DrawShape&) = default;
};

// One line of text as the layout set it: the glyphs HarfBuzz shaped, placed where they stand. Writers
// draw these glyphs (or, where they keep texts as text, the runs' characters at the runs' places) and
// never lay the text out again.
//
// Coordinates are in points. `origin` is the left end of the line on its baseline, from the canvas
// origin; every run and glyph is placed from there: x to the right, y downwards. A writer that draws
// glyphs draws, for each run, each glyph `id` of `run.face` at the size `fontSize`, at
// (origin.x + glyph.x, origin.y + glyph.y): for instance cairo_show_glyphs with a cairo FreeType face
// made from FT_New_Face(run.face->path(), run.face->index()).
struct DrawText {
    enum class Anchor { start, middle, end };
    // A character's horizontal cell, for texts whose digits must keep their tabular width in writers
    // that cannot turn on the font's tabular figures.
    struct Cell {
        std::string text;
        double center; // in points from the canvas origin
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    struct Glyph {
        std::uint32_t id;      // the glyph's index in the run's face
        double x;              // from the line's origin, pen position and offset together
        double y;              // from the baseline, downwards
        std::uint32_t cluster; // the byte offset in the run's `text` of the characters it draws
        double advance;        // how far the pen moves after it
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };
    // Glyphs of one face and one direction.
    struct Run {
        const text::FontFace* face; // lives as long as the process; names its file, index and id
        bool rightToLeft;           // the run's characters read right to left
        std::string text;           // the characters it draws, in logical order
        double x;                   // its left edge, from the line's origin
        double width;               // its advance
        std::vector<Glyph> glyphs;  // in visual order, left to right
        friend bool operator==(const Run&, const Run&) = default;
    };
    std::string text;        // the line's characters in logical order, with "…" when the line was cut
    text::FontWeight weight; // controls the system font's face
    double fontSize;         // controls the size in points, after any scaling down
    bool tabularDigits;      // controls digits of equal width
    display::Rgba color;
    geometry::Point origin;                   // the left end of the line, on its baseline
    double width;                             // the line's advance
    std::vector<Run> runs;                    // in visual order, left to right
    geometry::Point anchor;                   // the baseline point the anchor names
    Anchor anchorKind;                        // controls whether `anchor` is the line's start, middle or end
    geometry::Rect box;                       // the frame the layout gave the whole text
    std::vector<Cell> cells;                  // every character's cell when `tabularDigits`; empty otherwise
    std::optional<ui::TextNode::Timer> timer; // the live timer the text shows, if it is one
    std::optional<layout::TextSetting> setting; // for a timer text: how the layout set it, to set it again
    friend bool operator==(const DrawText&, const DrawText&) = default;
};

// A symbol, drawn in a colour, or an image asset, stretched to the frame.
struct DrawImage {
    struct SymbolImage {
        const assets::Symbol* symbol;
        display::Rgba color;
        friend bool operator==(const SymbolImage&, const SymbolImage&) = default;
    };
    struct AssetImage {
        std::string name;
        std::string_view svg; // the asset's SVG text, which lives as long as the process
        friend bool operator==(const AssetImage&, const AssetImage&) = default;
    };
    geometry::Rect frame;
    std::variant<SymbolImage, AssetImage> source;
    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};

// Groups: every Begin… is closed by one EndGroup; what lies between is drawn clipped, faded, blurred,
// moved and scaled, or recoloured.
struct BeginClip {
    geometry::ShapeGeometry shape;
    friend bool operator==(const BeginClip&, const BeginClip&) = default;
};
struct BeginOpacity {
    double opacity;
    friend bool operator==(const BeginOpacity&, const BeginOpacity&) = default;
};
struct BeginBlur {
    double radius;         // the toolkit's blur radius; a Gaussian of deviation radius / 2
    geometry::Rect bounds; // where the blurred content may reach
    friend bool operator==(const BeginBlur&, const BeginBlur&) = default;
};
// Everything in the group drawn `scale` times larger, its origin moved to `origin`.
struct BeginTransform {
    geometry::Point origin;
    double scale = 1;
    friend bool operator==(const BeginTransform&, const BeginTransform&) = default;
};
// Every colour in the group mapped by a 4 × 5 matrix over straight sRGB components: the rows give red,
// green, blue and alpha out; the columns take red, green, blue and alpha in, then a constant.
struct BeginColorMatrix {
    std::array<double, 20> matrix;
    geometry::Rect bounds; // where the group draws
    friend bool operator==(const BeginColorMatrix&, const BeginColorMatrix&) = default;
};
struct EndGroup {
    friend bool operator==(const EndGroup&, const EndGroup&) = default;
};

using DrawCommand = std::variant<DrawShape, DrawText, DrawImage, BeginClip, BeginOpacity, BeginBlur,
                                 BeginTransform, BeginColorMatrix, EndGroup>;

// Everything a picture shows, back to front; every writer walks this list once.
using DrawList = std::vector<DrawCommand>;

// A drawing with the size of its canvas.
struct Picture {
    geometry::Size size;
    DrawList commands;
    // What the platform would not show as the views ask, one sentence each (a presentation taller than
    // the platform allows, with the height it asked for).
    std::vector<std::string> warnings;
};

// The commands that draw a layout, with its origin moved to `origin`. `rootGrows` says which point of the
// root stays put where it is placed if its size changes (fractions of its width and height, as in
// Placement), for the settings of timer texts. A text whose glyphs reach past its glyph box (below) is
// drawn clipped to it, as the platform clips a text to its box.
[[nodiscard]] DrawList drawList(const layout::Layout& layout, geometry::Point origin = {},
                                geometry::Point rootGrows = {});

// The lines of the text box `index` as drawList draws them, with the same `origin` and `rootGrows`;
// none for a box that is not a text.
[[nodiscard]] std::vector<DrawText> textLines(const layout::Layout& layout, layout::BoxIndex index,
                                              geometry::Point origin = {}, geometry::Point rootGrows = {});

// The box a text's glyphs are clipped to: its frame across; down, its frame or, where further, as far as
// the faces of its lines reach above and below their baselines. The layout gives every line the style's
// height, though a fallback face may reach deeper (Noto Sans Arabic's dots below reach 2 pt under a
// caption line): such glyphs may reach past the frame, never further than their faces do, rather than
// have letters cut apart.
[[nodiscard]] geometry::Rect glyphBox(const std::vector<DrawText>& lines, const geometry::Rect& frame);

// Where a line's glyphs leave ink, in points from the canvas origin; none for a line that draws nothing.
// A face that no file backs inks each glyph's advance between its ascender and descender.
[[nodiscard]] std::optional<geometry::Rect> inkBounds(const DrawText& line);

// How far ink may reach past a box before it counts as leaving it, in points: the rounding of the
// shaper's units, far below a pixel.
inline constexpr double inkSlack = 0.01;
// Whether `ink` stays inside `box`, within inkSlack.
[[nodiscard]] bool inkWithin(const geometry::Rect& ink, const geometry::Rect& box);

} // namespace tessary::render::draw
