#pragma once

#include "host/input/activity_file.h"
#include "platform/activity/activity_configuration.h"
#include "platform/activity/widget_bundle.h"

#include <string>

namespace tessary::host::input {

// Decodes both halves of an activity through its type's row (decoded_activity.h) and hands them to the
// bundle's widget for that type, with the stale flag at `moment` (activity_file.h); `forceStale` sets
// it whatever the file says. Throws
// DecodingError, with coding paths from the top of the file, for an unknown type, a missing half (an
// activity is drawn from both) or a record that fails to decode.
[[nodiscard]] activity::ActivityViews
decodeActivityViews(const activity::TupleWidget& bundle, const ActivityFile& activity,
                    std::optional<foundation::Date> moment = std::nullopt, bool forceStale = false);

// The view trees of the given presentations, as one JSON object keyed by presentation name, with
// timer texts resolved at `now`.
void writeViewsJson(foundation::JsonWriter& writer, const activity::ActivityViews& views,
                    const std::vector<activity::Presentation>& presentations, foundation::Date now);

} // namespace tessary::host::input
