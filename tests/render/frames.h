#pragma once

#include "platform/ui/text.h"
#include "render/layout/layout.h"
#include "render/text/text_shaper.h"
#include "render/text/text_style.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tessary::render::testing {

inline const foundation::Date moment{787654321};

// The advance of `text` in `font`, in points, as the layout measures it.
[[nodiscard]] inline double textWidth(std::string_view text, const ui::Font& font = {},
                                      bool monospacedDigit = false) {
    const text::TextStyle style = text::textStyle(font, monospacedDigit);
    return text::TextShaper::shared()
               .shape(text, {.weight = style.weight, .tabularDigits = style.tabularDigits})
               ->width
           * style.pointSize;
}

// A box as a fixture lists it: name, depth and frame.
struct Frame {
    std::string name;
    int depth;
    geometry::Rect frame;
};

inline std::string describe(const std::string& name, int depth, const geometry::Rect& r) {
    return std::string(static_cast<std::size_t>(depth) * 2, ' ') + name + " {" + std::to_string(r.x) + ", "
           + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " + std::to_string(r.height) + "}";
}

// Lays `view` out for `proposal` in `environment`, its texts measured by `measurer`, and compares every
// box, in depth-first order, with `expected`.
inline void expectFrames(const ui::View& view, geometry::ProposedSize proposal,
                         const std::vector<Frame>& expected, const layout::Environment& environment = {},
                         const text::TextMeasurer& measurer = text::systemTextMeasurer()) {
    const std::vector<layout::BoxFrame> actual =
        boxFrames(layout::layout(view, proposal, moment, environment, measurer));
    std::string want, got;
    for (const Frame& f : expected)
        want += describe(f.name, f.depth, f.frame) + "\n";
    for (const layout::BoxFrame& f : actual)
        got += describe(f.name, f.depth, f.frame) + "\n";
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        const geometry::Rect& a = actual[i].frame;
        const geometry::Rect& e = expected[i].frame;
        same = actual[i].name == expected[i].name && actual[i].depth == expected[i].depth
               && std::abs(a.x - e.x) < 1e-6 && std::abs(a.y - e.y) < 1e-6
               && std::abs(a.width - e.width) < 1e-6 && std::abs(a.height - e.height) < 1e-6;
    }
    EXPECT_TRUE(same) << "expected:\n" << want << "laid out:\n" << got;
}

} // namespace tessary::render::testing
