#include "host/render_module.h"

#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>

namespace tessary::host {

const render::PluginApi& renderModule() {
    static const render::PluginApi* api = [] {
        const auto directory = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const auto path = directory / render::pluginFileName;
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            throw std::runtime_error(std::string("cannot open the renderer: ") + ::dlerror());
        auto entry = reinterpret_cast<render::PluginEntry>(::dlsym(module, render::pluginEntryName));
        const render::PluginApi* found = entry ? entry(render::pluginApiVersion) : nullptr;
        if (!found)
            throw std::runtime_error("the renderer at " + path.string() + " speaks another version");
        return found;
    }();
    return *api;
}

} // namespace tessary::host
