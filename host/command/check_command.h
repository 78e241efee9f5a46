#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/json_document.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::command {

// `check [--seed N] [--type T] [--strict] [--format json|text] [display options] FILE...`: the report's
// lines on `out`, a summary on `err` when there is more than one file; sets `exitCode` to 0 when every file
// decodes (and, with --strict, has no warning), 1 when one does not, 2 on a usage error.
void addCheckCommand(CLI::App& app, int& exitCode, std::ostream& out, std::ostream& err,
                     std::istream& standardInput);
void addCheckCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host::command
