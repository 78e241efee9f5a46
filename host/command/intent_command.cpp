#include "host/command/intent_command.h"

#include "entry/extension_intents.h"
#include "platform/activity/main_actor.h"

#include <iostream>
#include <memory>

namespace tessary::host::command {

void addIntentCommand(CLI::App& app, int& exitCode) {
    auto* command = app.add_subcommand("intent", "Run one of the extension's intents and print its result");
    auto name = std::make_shared<std::string>();
    command->add_option("NAME", *name, "The intent's type name, e.g. StopRecordingIntent")->required();
    command->callback([name, &exitCode] {
        activity::MainActor::adoptCurrentThread();
        if (!entry::performIntent(*name)) {
            std::string known;
            for (const auto typeName : entry::intentTypeNames())
                known += std::string(known.empty() ? "" : ", ") + std::string(typeName);
            std::cerr << "tessary-live-activity: unknown intent \"" << *name << "\"; the intents are "
                      << known << '\n';
            exitCode = 2;
            return;
        }
        std::cout << "{}\n";
        exitCode = 0;
    });
}

} // namespace tessary::host::command
