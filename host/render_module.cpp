#include "host/render_module.h"

#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tessary::host {

const render::PluginApi& renderModule(std::string_view fileName) {
    static std::mutex mutex;
    static std::map<std::string, const render::PluginApi*, std::less<>> opened;
    std::lock_guard lock(mutex);
    if (const auto it = opened.find(fileName); it != opened.end())
        return *it->second;
    const auto directory = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto path = directory / fileName;
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error(std::string("cannot open the renderer: ") + ::dlerror());
    auto entry = reinterpret_cast<render::PluginEntry>(::dlsym(module, render::pluginEntryName));
    const render::PluginApi* found = entry ? entry(render::pluginApiVersion) : nullptr;
    if (!found)
        throw std::runtime_error("the renderer at " + path.string() + " speaks another version");
    opened.emplace(fileName, found);
    return *found;
}

} // namespace tessary::host
