#include "host/command/command_line.h"

#include "host/command/check_command.h"
#include "host/command/demo_command.h"
#include "host/command/intent_command.h"
#include "host/command/phone_module.h"
#include "host/command/render_command.h"
#include "host/command/standard_output.h"
#include "host/command/unknown_argument.h"
#include "host/extension/extension_entry.h"
#include "platform/ui/value_text.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace tessary::host::command {
namespace {

// std::cout over descriptor 1 while a command runs, so that the reason a write to it failed is kept; put
// back afterwards.
class CommandOutput {
public:
    CommandOutput() : previous_(std::cout.rdbuf(&buffer_)) {}
    ~CommandOutput() {
        std::cout.flush();
        std::cout.rdbuf(previous_);
        std::cout.clear();
    }
    CommandOutput(const CommandOutput&) = delete;
    CommandOutput& operator=(const CommandOutput&) = delete;

    // `exitCode`, or 1 when what the command wrote could not all be written, said on standard error.
    [[nodiscard]] int flushed(int exitCode) {
        std::cout.flush();
        if (buffer_.error() == 0)
            return exitCode;
        std::cerr << "tessary-live-activity: cannot write standard output: " << std::strerror(buffer_.error())
                  << '\n';
        return 1;
    }

private:
    StandardOutputBuffer buffer_{STDOUT_FILENO};
    std::streambuf* previous_;
};

} // namespace

int runCommandLine(int argc, char** argv) {
    extension::loadExtension();
    if (argc <= 1)
        return extension::extensionMain();

    CLI::App app{"Tessary's live-activity extension. With no arguments it is the extension process, which\n"
                 "answers view requests on standard input (docs/protocol.md); the commands are tools\n"
                 "around the same code. Exit status: 0 success; 1 an activity that does not decode, or a\n"
                 "file that cannot be read or written (standard output too); 2 a usage error."};
    app.set_version_flag("--version", TESSARY_VERSION, "Print the version and exit");
    app.require_subcommand(1);
    int exitCode = 0;
    addCheckCommand(app, exitCode);
    addRenderCommand(app, exitCode);
    addIntentCommand(app, exitCode);
    addDemoCommand(app, exitCode);
    addPhoneModuleCommands(app, exitCode);
    if (const auto unknown = unknownArgument(app, argc, argv)) {
        std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(*unknown) << " (see --help)\n";
        return 2;
    }
    CommandOutput output;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return output.flushed(app.exit(help));
    } catch (const CLI::CallForAllHelp& help) {
        return output.flushed(app.exit(help));
    } catch (const CLI::CallForVersion& version) {
        return output.flushed(app.exit(version));
    } catch (const CLI::ParseError& error) {
        std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(error.what()) << " (see --help)\n";
        return 2;
    } catch (const std::exception& error) {
        // A file that cannot be read or written, or a renderer that cannot draw: not a usage error.
        std::cerr << "tessary-live-activity: " << ui::escapedForTerminal(error.what()) << '\n';
        return output.flushed(1);
    }
    return output.flushed(exitCode);
}

} // namespace tessary::host::command
