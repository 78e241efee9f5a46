#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tessary::host::phone_command {

// `--key FILE --key-id ID --team-id ID`, given all three or none, the ids checked as the platform writes
// them. Returns `--key`, for the caller's own relations to it.
CLI::Option* addSigningKeyOptions(CLI::App& command, std::string& key, std::string& keyId,
                                  std::string& teamId, const std::string& keyHelp);

} // namespace tessary::host::phone_command
