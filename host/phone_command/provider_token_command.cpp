#include "host/phone_command/provider_token_command.h"

#include "host/phone_command/provider_identity.h"
#include "host/phone_command/signing_key_options.h"
#include "host/push_service/provider_token.h"

#include <chrono>
#include <iostream>
#include <memory>

namespace tessary::host::phone_command {
namespace {

struct ProviderTokenOptions {
    std::string state = "phone-state";
    std::string key, keyId, teamId;
};

int printProviderToken(const ProviderTokenOptions& options) {
    std::optional<ProviderIdentity> identity;
    if (!options.key.empty()) {
        identity = givenProviderIdentity(options.key, options.keyId, options.teamId);
    } else if (!(identity = readProviderIdentity(options.state))) {
        std::cerr << "tessary-live-activity: " << options.state
                  << " holds no signing key: start `tessary-live-activity phone --state " << options.state
                  << "` once, or give --key, --key-id and --team-id\n";
        return 1;
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::cout << push_service::signProviderToken(identity->key, identity->keyId, identity->teamId,
                                                 now.count())
              << '\n';
    return 0;
}

} // namespace

void addProviderTokenCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<ProviderTokenOptions>();
    auto* command = app.add_subcommand(
        "provider-token", "Print a provider token issued now (a JWT signed with ES256), for `authorization: "
                          "bearer ...`; it is accepted for an hour");
    auto* state =
        command->add_option("--state", options->state, "The phone's state folder, whose key it signs with")
            ->capture_default_str();
    addSigningKeyOptions(*command, options->key, options->keyId, options->teamId,
                         "A signing key, a PKCS#8 PEM file (.p8)")
        ->excludes(state);
    command->callback([options, &exitCode] {
        try {
            exitCode = printProviderToken(*options);
        } catch (const std::exception& error) {
            std::cerr << "tessary-live-activity: provider-token: " << error.what() << '\n';
            exitCode = 1;
        }
    });
}

} // namespace tessary::host::phone_command
