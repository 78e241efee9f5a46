#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/json_document.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host {

// The half size above which the platform refuses an update.
inline constexpr std::size_t maxActivityHalfSize = 4096;

// What `check` reports for one activity file: the JSON line it prints, and whether the file decoded.
struct CheckedFile {
    bool ok = false;
    std::string line;
};

struct DecodedActivity;

// Warnings about how a decoded activity shows, e.g. a presentation taller than the platform allows.
using PresentationCheck =
    std::function<std::vector<std::string>(const DecodedActivity& activity, foundation::Date startedAt)>;

// Decodes one activity file through the records and describes it in one line of JSON:
//   {"file": F, "ok": true, "attributes": {...}, "contentState": {...}, "contentStateHash": "...",
//    "warnings": [...]}
//   {"file": F, "ok": false, "error": {"kind": ..., "codingPath": [...], "debugDescription": ...}}
// The halves are re-encoded by the records' own encoders; a half the file leaves out is left out. With
// `presentations`, a file with both halves also gets its warnings.
[[nodiscard]] CheckedFile checkActivityFile(std::string_view fileName, std::string_view bytes,
                                            foundation::JsonParser& parser,
                                            const PresentationCheck& presentations = {});

// `check [--seed N] [--type T] [--strict] [--format json|text] [display options] FILE...`: the report's
// lines on `out`, a summary on `err` when there is more than one file; sets `exitCode` to 0 when every file
// decodes (and, with --strict, has no warning), 1 when one does not, 2 on a usage error.
void addCheckCommand(CLI::App& app, int& exitCode, std::ostream& out, std::ostream& err,
                     std::istream& standardInput);
void addCheckCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host
