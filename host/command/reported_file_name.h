#pragma once

#include <string>
#include <string_view>

namespace tessary::host::command {

// A file's name as a report or a page gives it: as it is when it is UTF-8, else with each byte that is not
// part of a UTF-8 character as \x{hex}, as ui::escapedForTerminal shows it (JSON and HTML hold only UTF-8).
[[nodiscard]] std::string reportedFileName(std::string_view path);

} // namespace tessary::host::command
