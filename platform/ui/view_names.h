#pragma once

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/view_nodes.h"

#include <string_view>

namespace tessary::ui {

// The toolkit's names for the values that appear as arguments.
[[nodiscard]] std::string_view alignmentName(Alignment alignment);
[[nodiscard]] std::string_view alignmentName(HorizontalAlignment alignment);
[[nodiscard]] std::string_view alignmentName(VerticalAlignment alignment);
[[nodiscard]] std::string_view alignmentName(TextAlignment alignment);
// "horizontal", "top", ...; empty for a set without a name of its own.
[[nodiscard]] std::string_view edgeSetName(EdgeSet edges);
[[nodiscard]] std::string_view cornerStyleName(RoundedCornerStyle style);
[[nodiscard]] std::string_view colorName(Color::Name name);
[[nodiscard]] std::string_view textStyleName(Font::TextStyle style);
[[nodiscard]] std::string_view fontDesignName(Font::Design design);
[[nodiscard]] std::string_view fontWeightName(Font::Weight weight);
[[nodiscard]] std::string_view interpolationName(View::Interpolation quality);
[[nodiscard]] std::string_view buttonStyleName(View::ButtonStyle style);

// The toolkit's name of a modifier: "padding", "frame", "foregroundStyle", ...
[[nodiscard]] std::string_view modifierName(const Modifier& modifier);

} // namespace tessary::ui
