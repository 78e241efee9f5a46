#include "host/command/unknown_argument.h"

namespace tessary::host::command {
namespace {

// The names of the options `command` takes, for a message that lists them.
std::string optionNames(const CLI::App& command) {
    std::string names;
    for (const CLI::Option* option : command.get_options())
        if (option->nonpositional())
            names += (names.empty() ? "" : ", ") + option->get_name();
    return names;
}

} // namespace

std::optional<std::string> unknownArgument(const CLI::App& app, int argc, char** argv) {
    std::string commands;
    const CLI::App* command = nullptr;
    for (const CLI::App* each : app.get_subcommands({})) {
        commands += (commands.empty() ? "" : ", ") + each->get_name();
        if (each->get_name() == argv[1])
            command = each;
    }
    const std::string first = argv[1];
    if (first.starts_with('-'))
        return app.get_option_no_throw(first.substr(0, first.find('=')))
                   ? std::nullopt
                   : std::optional<std::string>("unknown option " + first + "; the commands are " + commands);
    if (!command)
        return "unknown command \"" + first + "\"; the commands are " + commands;
    if (command->get_prefix_command())
        return std::nullopt; // a command whose words another parser reads
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--")
            break;
        if (argument.size() < 2 || argument[0] != '-' || (argument[1] >= '0' && argument[1] <= '9'))
            continue;
        const std::string name = argument.substr(0, argument.find('='));
        const CLI::Option* option = command->get_option_no_throw(name);
        if (!option)
            option = app.get_option_no_throw(name);
        if (!option)
            return "unknown option " + name + " for " + first + "; its options are " + optionNames(*command);
        // The option's value is the next argument, whatever it looks like ("--at -10s").
        if (name.size() == argument.size() && option->get_expected_max() > 0)
            ++i;
    }
    return std::nullopt;
}

} // namespace tessary::host::command
