// The entry of libtessary-phone.so (host/command/phone_module.h): the phone's commands, parsed as the
// command line parses its own.
#include "host/command/phone_module.h"
#include "host/command/unknown_argument.h"
#include "host/phone_command/phone_command.h"
#include "host/phone_command/provider_token_command.h"
#include "platform/ui/value_text.h"

#include <exception>
#include <iostream>

namespace tessary::host::phone_command {
namespace {

int run(int argc, char** argv) {
    try {
        CLI::App app{"Tessary's live-activity extension"};
        app.name("tessary-live-activity");
        app.require_subcommand(1);
        int exitCode = 0;
        addPhoneCommand(app, exitCode);
        addProviderTokenCommand(app, exitCode);
        if (const auto unknown = command::unknownArgument(app, argc, argv)) {
            std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(*unknown) << " (see --help)\n";
            return 2;
        }
        try {
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp& help) {
            return app.exit(help);
        } catch (const CLI::ParseError& error) {
            std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(error.what())
                      << " (see --help)\n";
            return 2;
        }
        return exitCode;
    } catch (const std::exception& error) {
        std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(error.what()) << '\n';
        return 1;
    } catch (...) {
        std::cerr << "tessary-live-activity: the phone stopped on an unknown error\n";
        return 1;
    }
}

constexpr command::PhoneModuleApi api{command::phoneModuleApiVersion, run};

} // namespace
} // namespace tessary::host::phone_command

extern "C" __attribute__((visibility("default"))) const tessary::host::command::PhoneModuleApi*
tessary_phone_module_api(int version) {
    return version == tessary::host::command::phoneModuleApiVersion ? &tessary::host::phone_command::api
                                                                    : nullptr;
}
