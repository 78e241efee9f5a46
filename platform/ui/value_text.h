#pragma once

#include "platform/ui/app_view_fields.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"

#include <string>
#include <string_view>

namespace tessary::ui {

// Values as the indented text dump shows them to people.

// Twelve significant digits: a date keeps its milliseconds, a computed length loses its rounding
// noise (10.81, not 10.809999999999999); "infinity", "-infinity", "nan".
[[nodiscard]] std::string numberText(double number);
// A string as a quoted literal on one line, safe to print to a terminal: quotes and backslashes
// escaped; controls (C0, DEL, C1), bidirectional controls and line separators as \u{hex}; bytes that
// are not UTF-8 as \x{hex}.
[[nodiscard]] std::string quotedText(std::string_view text);
// The text as it stands, but for what a terminal would act on (controls, bidirectional controls, line
// separators: \u{hex}) and bytes that are not UTF-8 (\x{hex}), as quotedText writes them.
[[nodiscard]] std::string escapedForTerminal(std::string_view text);
// "orange", "white.opacity(0.62)", "sRGB(1, 0.27, 0.23, 1)", "sRGB(white: 0.72, 1)".
[[nodiscard]] std::string colorText(const Color& color);
// "caption", "system(title2, design: rounded)", "subheadline.weight(semibold)".
[[nodiscard]] std::string fontText(const Font& font);
// An app view's fields as "name: value, ..." on one line: numbers, dates, texts and colours as above,
// an absent value as nil, a date range as [lower, upper], nested fields inline as {name: value, ...}
// when they are up to six of those plain values, else as {…}.
[[nodiscard]] std::string fieldsText(const Fields& fields);

} // namespace tessary::ui
