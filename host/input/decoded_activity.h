#pragma once

#include "host/input/activity_file.h"
#include "host/input/activity_types.h"

#include <optional>
#include <string>

namespace tessary::host::input {

// An activity file decoded through its type's row, once, for everything the host does with it: check,
// views, the gallery's label. A half the file leaves out stays empty.
struct DecodedActivity {
    const ActivityType* type = nullptr;
    std::optional<AnyAttributes> attributes;
    std::optional<AnyContentState> contentState;
    bool isStale = false;

    // The widget's views; both halves are required (an activity is drawn from both). Throws
    // DecodingError (keyNotFound) for a missing half, or as ActivityType::views does.
    [[nodiscard]] activity::ActivityViews views(const activity::TupleWidget& bundle) const;
    // The line of decisions (decision_label.h); both halves are required, as for views.
    [[nodiscard]] std::string decisionLabel() const;
};

struct DecodeOptions {
    bool forceStale = false;                // controls the stale flag: set whatever the file says
    std::optional<foundation::Date> moment; // controls the moment the file's "staleDate" is read at
    bool requireBothHalves = false;         // controls a missing half: an error before anything is decoded
};

// Decodes the halves the file carries, attributes first, with coding paths from the top of the file.
// Throws DecodingError for an unknown type, a missing half when both are required (keyNotFound), or a
// half that fails to decode.
[[nodiscard]] DecodedActivity decodeActivity(const ActivityFile& file, const DecodeOptions& options = {});

} // namespace tessary::host::input
