#pragma once

#include "platform/date.h"
#include "platform/text.h"
#include "platform/view.h"

#include <optional>
#include <string_view>

namespace tessary::ui {

// The toolkit's Text, in its three forms.
struct Text {
    // Text(verbatim:): the string itself, never a localization key.
    [[nodiscard]] static View verbatim(const platform::Text& text);
    // Text from a localization key, looked up in the main bundle's default table; the key itself
    // when the table has no entry.
    [[nodiscard]] static View localized(std::string_view key);
    // Text(timerInterval:pauseTime:countsDown:showsHours:)
    [[nodiscard]] static View timer(platform::ClosedDateRange interval, std::optional<platform::Date> pauseTime,
                                    bool countsDown, bool showsHours);
};

// The toolkit's Image.
struct Image {
    [[nodiscard]] static View system(std::string_view symbolName); // Image(systemName:)
    [[nodiscard]] static View named(std::string_view assetName);   // Image(_:bundle:) with no bundle
};

} // namespace tessary::ui
