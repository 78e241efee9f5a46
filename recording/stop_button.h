#pragma once

#include "platform/foundation/unicode_string.h"
#include "platform/ui/view.h"

#include <string_view>

namespace tessary::recording {

// A red capsule with a stop symbol and the host app's title; a tap hands StopRecordingIntent to the
// host. The title takes one line.
struct StopButton {
    static constexpr std::string_view viewName = "StopButton";

    foundation::UnicodeString title; // shown verbatim

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::recording
