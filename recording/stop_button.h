#pragma once

#include "platform/text.h"
#include "platform/view.h"

#include <string_view>

namespace tessary::recording {

// A red capsule with a stop symbol and the host app's title; a tap hands StopRecordingIntent to the
// host. The title takes one line.
struct StopButton {
    static constexpr std::string_view viewName = "StopButton";

    platform::Text title; // shown verbatim

    [[nodiscard]] ui::View body() const;
    void writeFields(platform::JsonWriter& writer) const;
};

} // namespace tessary::recording
