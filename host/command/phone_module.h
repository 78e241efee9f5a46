#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

// The phone (the `phone` and `provider-token` commands) as a module that the executable opens only when
// one of them is run, built beside it: libtessary-phone.so. Its push service links OpenSSL, nghttp2 and
// libevent, which would otherwise load with every start of the extension process (half as long again).
//
//   void* module = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
//   auto entry = reinterpret_cast<PhoneModuleEntry>(dlsym(module, phoneModuleEntryName));
//   const PhoneModuleApi* api = entry ? entry(phoneModuleApiVersion) : nullptr;
//   int status = api->run(argc, argv); // argv: "tessary-live-activity", "phone", "--state", ...
namespace tessary::host::command {

// Raised whenever a member of PhoneModuleApi changes.
inline constexpr int phoneModuleApiVersion = 1;

struct PhoneModuleApi {
    int version; // phoneModuleApiVersion of the module
    // Runs one of the module's commands, parsing `argv` as the command line does (argv[1] is the command):
    // its exit status. Nothing is thrown out of it.
    int (*run)(int argc, char** argv);
};

using PhoneModuleEntry = const PhoneModuleApi* (*)(int version);
inline constexpr const char* phoneModuleEntryName = "tessary_phone_module_api";
inline constexpr const char* phoneModuleFileName = "libtessary-phone.so";

// The command names the module runs, with what --help says of each.
inline constexpr std::pair<std::string_view, std::string_view> phoneModuleCommands[] = {
    {"phone", "Stand in for a phone that push servers reach: the platform's push service (HTTP/2), the "
              "app's interface and a live page of what the phone shows, until SIGINT or SIGTERM"},
    {"provider-token", "Print a provider token issued now (a JWT signed with ES256), for `authorization: "
                       "bearer ...`; it is accepted for an hour"},
};

// Adds the module's commands to `app`: each takes the rest of the command line as it is and hands it to
// the module, opened then, whose status goes to `exitCode`.
void addPhoneModuleCommands(CLI::App& app, int& exitCode);

} // namespace tessary::host::command

extern "C" const tessary::host::command::PhoneModuleApi* tessary_phone_module_api(int version);
