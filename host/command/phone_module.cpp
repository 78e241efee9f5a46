#include "host/command/phone_module.h"

#include "host/drawing/install_layout.h"

#include <dlfcn.h>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary::host::command {
namespace {

const PhoneModuleApi& phoneModule() {
    static const PhoneModuleApi* opened = nullptr;
    if (opened)
        return *opened;
    const auto directories = drawing::moduleDirectories();
    const auto path = drawing::findFile(directories, phoneModuleFileName);
    if (path.empty()) {
        std::string searched;
        for (const auto& directory : directories)
            searched += (searched.empty() ? "" : ", ") + directory.string();
        throw std::runtime_error(std::string("cannot find the phone ") + phoneModuleFileName + " (looked in "
                                 + searched + ")");
    }
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error(std::string("cannot open the phone: ") + ::dlerror());
    const auto entry = reinterpret_cast<PhoneModuleEntry>(::dlsym(module, phoneModuleEntryName));
    opened = entry ? entry(phoneModuleApiVersion) : nullptr;
    if (!opened)
        throw std::runtime_error("the phone at " + path.string() + " speaks another version");
    return *opened;
}

} // namespace

void addPhoneModuleCommands(CLI::App& app, int& exitCode) {
    for (const auto& [name, description] : phoneModuleCommands) {
        auto* command = app.add_subcommand(std::string(name), std::string(description));
        // Everything after the command's name, --help included, is the module's to read.
        command->prefix_command();
        command->set_help_flag();
        command->callback([command, commandName = std::string(name), &exitCode] {
            std::vector<std::string> words{"tessary-live-activity", commandName};
            for (const auto& word : command->remaining())
                words.push_back(word);
            std::vector<char*> argv;
            for (auto& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            exitCode = phoneModule().run(static_cast<int>(words.size()), argv.data());
        });
    }
}

} // namespace tessary::host::command
