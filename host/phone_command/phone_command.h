#pragma once

#include <CLI/CLI.hpp>

namespace tessary::host::phone_command {

// `phone [--state DIR] [--push HOST:PORT] [--page HOST:PORT] [--bundle-id ID] [--key FILE --key-id ID
// --team-id ID] [--certificate FILE --certificate-key FILE] [--cleartext]` and the display options: the
// phone stand-in, its push service and its live page, until SIGINT or SIGTERM. Once both listen it
// writes STATE/phone.json and prints the same line (phone_summary.h).
void addPhoneCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host::phone_command
