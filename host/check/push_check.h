#pragma once

#include "host/check/activity_check.h"
#include "host/input/activity_types.h"
#include "host/input/input_kind.h"
#include "host/input/input_reader.h"
#include "platform/foundation/json_document.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::check {

// What `check` found in one file; its lines went to the caller's sink as they were written.
struct CheckedPushes {
    bool ok = false;        // everything decoded
    bool needsType = false; // a lone update or end whose type nobody named: a usage error, nothing written
    std::size_t lines = 0;  // how many lines were written
    bool warned = false;    // a line carries warnings
};

// Receives each JSON line of a report, without its line end.
using LineSink = std::function<void(std::string_view line)>;

// Decodes each payload through its type's row and describes it in one line of JSON, handed to `sink`
// as soon as it is written (a timeline is checked in one pass, in memory that does not grow with it):
//   {"file": F, "line": N, "ok": true, "event": "update", "timestamp": 1765961521,
//    "attributesType": "...", "attributes": {...}, "contentState": {...}, "contentStateHash": "...",
//    "applied": true, "warnings": [...]}
//   {"file": F, "line": N, "ok": false, "error": {"kind", "codingPath", "debugDescription"}}
// "line" (1-based) only for a timeline's payloads; "attributes" only for a start; "contentState" and
// its hash unless an end leaves it out; "applied" only for a timeline whose start decoded: false when
// the phone never receives the push, drops it or ignores it, with a warning saying why. `given` is the
// type that a lone update or end, or a timeline without a start that names one, is decoded as (may be
// null). A timeline is read line by line from `reader`.
[[nodiscard]] CheckedPushes checkPushes(std::string_view fileName, input::InputReader& reader,
                                        input::InputKind kind, const input::ActivityType* given,
                                        foundation::JsonParser& parser, const LineSink& sink);
// The same, of bytes in memory.
[[nodiscard]] CheckedPushes checkPushes(std::string_view fileName, std::string_view bytes,
                                        input::InputKind kind, const input::ActivityType* given,
                                        foundation::JsonParser& parser, const LineSink& sink);

// Checks a file of any of the three kinds (input_kind.h): an activity file as checkActivityFile does
// (activity_check.h, with `presentations`), a push payload or a timeline as checkPushes does. Bytes that are
// none of them get the parser's error, as an activity file would. A timeline is read line by line.
[[nodiscard]] CheckedPushes checkInput(std::string_view fileName, input::InputReader& reader,
                                       const input::ActivityType* given, foundation::JsonParser& parser,
                                       const LineSink& sink, const PresentationCheck& presentations = {});
// The same, of bytes in memory.
[[nodiscard]] CheckedPushes checkInput(std::string_view fileName, std::string_view bytes,
                                       const input::ActivityType* given, foundation::JsonParser& parser,
                                       const LineSink& sink, const PresentationCheck& presentations = {});

} // namespace tessary::host::check
