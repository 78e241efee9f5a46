#pragma once

#include "platform/foundation/json_document.h"

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tessary::host {

// The half size above which the platform refuses an update.
inline constexpr std::size_t maxActivityHalfSize = 4096;

// What `check` reports for one activity file: the JSON line it prints, and whether the file decoded.
struct CheckedFile {
    bool ok = false;
    std::string line;
};

// Decodes one activity file through the records and describes it in one line of JSON:
//   {"file": F, "ok": true, "attributes": {...}, "contentState": {...}, "contentStateHash": "...",
//    "warnings": [...]}
//   {"file": F, "ok": false, "error": {"kind": ..., "codingPath": [...], "debugDescription": ...}}
// The halves are re-encoded by the records' own encoders; a half the file leaves out is left out.
[[nodiscard]] CheckedFile checkActivityFile(std::string_view fileName, std::string_view bytes,
                                            foundation::JsonParser& parser);

// `check [--seed N] FILE...`; sets `exitCode` to 0 when every file decodes, else 1.
void addCheckCommand(CLI::App& app, int& exitCode, std::ostream& out, std::istream& standardInput);
void addCheckCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host
