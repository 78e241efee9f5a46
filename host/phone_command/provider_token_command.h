#pragma once

#include <CLI/CLI.hpp>

namespace tessary::host::phone_command {

// `provider-token [--state DIR | --key FILE --key-id ID --team-id ID]`: prints a provider token issued
// now, as a developer's push server makes one (a JWT signed with ES256), for curl and other tools that
// do not make their own; by default with the key and ids a phone keeps in its state folder.
void addProviderTokenCommand(CLI::App& app, int& exitCode);

} // namespace tessary::host::phone_command
