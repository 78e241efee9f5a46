#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/unicode_string.h"
#include "platform/ui/view.h"

#include <optional>
#include <string_view>

namespace tessary::ui {

// The toolkit's Text, in its three forms.
struct Text {
    // Text(verbatim:): the string itself, never a localization key.
    [[nodiscard]] static View verbatim(const foundation::UnicodeString& text);
    // Text from a localization key, looked up in the main bundle's default table; the key itself
    // when the table has no entry.
    [[nodiscard]] static View localized(std::string_view key);
    // Text(timerInterval:pauseTime:countsDown:showsHours:)
    [[nodiscard]] static View timer(foundation::ClosedDateRange interval,
                                    std::optional<foundation::Date> pauseTime, bool countsDown,
                                    bool showsHours);
};

// The toolkit's Image.
struct Image {
    [[nodiscard]] static View system(std::string_view symbolName); // Image(systemName:)
    [[nodiscard]] static View named(std::string_view assetName);   // Image(_:bundle:) with no bundle
};

} // namespace tessary::ui
