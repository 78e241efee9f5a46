#pragma once

#include "platform/foundation/date.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/view.h"

#include <optional>
#include <string>

namespace tessary::foundation {
class JsonWriter;
}

namespace tessary::ui {

// The JSON form of a view tree, a public format described in docs/view-json.md: every node an object
// with its "type" and its arguments, members in a fixed order, so equal trees give equal text.
// With `at`, every timer text also carries the "text" it shows at that moment.
void writeJson(foundation::JsonWriter& writer, const View& view,
               std::optional<foundation::Date> at = std::nullopt);
[[nodiscard]] std::string viewJson(const View& view, std::optional<foundation::Date> at = std::nullopt);

// The pieces of that form, for app views' fields and for tools:
// a colour, {"named": "orange"} or {"colorSpace": "sRGB", "red": 1, "green": 0.27, ...};
void writeJson(foundation::JsonWriter& writer, const Color& color);
// a font with only the members that are set, {"textStyle": "title2", "design": "rounded"};
void writeJson(foundation::JsonWriter& writer, const Font& font);
// a date range as [lower, upper] in reference-date seconds;
void writeJson(foundation::JsonWriter& writer, const foundation::ClosedDateRange& range);
// a date, or null when absent;
void writeJson(foundation::JsonWriter& writer, std::optional<foundation::Date> date);
// a number; an infinite one as the string "infinity" or "-infinity", NaN as null.
void writeJsonNumber(foundation::JsonWriter& writer, double number);

} // namespace tessary::ui
