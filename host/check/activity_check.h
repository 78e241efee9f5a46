#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/json_document.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::input {
struct DecodedActivity;
}

namespace tessary::host::check {

// The half size above which the platform refuses an update.
inline constexpr std::size_t maxActivityHalfSize = 4096;

// What `check` reports for one activity file: the JSON line it prints, and whether the file decoded.
struct CheckedFile {
    bool ok = false;
    std::string line;
    bool warned = false; // the line carries warnings
};

// Warnings about how a decoded activity shows, e.g. a presentation taller than the platform allows.
using PresentationCheck = std::function<std::vector<std::string>(const input::DecodedActivity& activity,
                                                                 foundation::Date startedAt)>;

// Decodes one activity file through the records and describes it in one line of JSON:
//   {"file": F, "ok": true, "attributes": {...}, "contentState": {...}, "contentStateHash": "...",
//    "warnings": [...]}
//   {"file": F, "ok": false, "error": {"kind": ..., "codingPath": [...], "debugDescription": ...}}
// The halves are re-encoded by the records' own encoders; a half the file leaves out is left out. With
// `presentations`, a file with both halves also gets its warnings.
[[nodiscard]] CheckedFile checkActivityFile(std::string_view fileName, std::string_view bytes,
                                            foundation::JsonParser& parser,
                                            const PresentationCheck& presentations = {});

// The report line of a file that could not be checked:
//   {"file": F, "ok": false, "error": {"kind": ..., "codingPath": [...], "debugDescription": ...}}
[[nodiscard]] std::string failureLine(std::string_view fileName, std::string_view kind,
                                      const std::vector<std::string>& codingPath,
                                      std::string_view description);

} // namespace tessary::host::check
