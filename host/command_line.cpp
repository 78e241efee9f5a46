#include "host/command_line.h"

#include "host/check_command.h"
#include "host/demo_command.h"
#include "host/extension_entry.h"
#include "host/intent_command.h"
#include "host/render_command.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace tessary::host {

int runCommandLine(int argc, char** argv) {
    loadExtension();
    if (argc <= 1)
        return extensionMain();

    CLI::App app{"Tessary's live-activity extension. With no arguments it is the extension process, which\n"
                 "answers view requests on standard input (docs/protocol.md); the commands are tools\n"
                 "around the same code. Exit status: 0 success, 1 an activity failed to decode, 2 usage."};
    app.set_version_flag("--version", TESSARY_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    int exitCode = 0;
    addCheckCommand(app, exitCode);
    addRenderCommand(app, exitCode);
    addIntentCommand(app, exitCode);
    addDemoCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::cerr << "tessary-live-activity: " << error.what() << " (see --help)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tessary-live-activity: " << error.what() << '\n';
        return 2;
    }
    return exitCode;
}

} // namespace tessary::host
