#include "host/phone_command/signing_key_options.h"

#include "host/phone_command/provider_identity.h"

namespace tessary::host::phone_command {

CLI::Option* addSigningKeyOptions(CLI::App& command, std::string& key, std::string& keyId,
                                  std::string& teamId, const std::string& keyHelp) {
    const auto tenCharacters = CLI::Validator(
        [](const std::string& text) {
            return isTenCharacterId(text) ? std::string()
                                          : "\"" + text + "\" is not 10 upper-case letters or digits";
        },
        "ID", "ID");
    auto* keyOption = command.add_option("--key", key, keyHelp);
    auto* keyIdOption =
        command.add_option("--key-id", keyId, "The key's 10-character id")->check(tenCharacters);
    auto* teamIdOption =
        command.add_option("--team-id", teamId, "The 10-character team id")->check(tenCharacters);
    keyOption->needs(keyIdOption)->needs(teamIdOption);
    keyIdOption->needs(keyOption);
    teamIdOption->needs(keyOption);
    return keyOption;
}

} // namespace tessary::host::phone_command
