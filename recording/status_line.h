#pragma once

#include "platform/ui/view.h"
#include "recording/recording_context.h"

#include <string_view>

namespace tessary::recording {

// The phase symbol followed by the host app's status text, which takes at most two lines.
struct StatusLine {
    static constexpr std::string_view viewName = "StatusLine";

    RecordingState state; // reads `phase` and `statusText`

    [[nodiscard]] ui::View body() const;
    [[nodiscard]] ui::Fields fields() const;
};

} // namespace tessary::recording
