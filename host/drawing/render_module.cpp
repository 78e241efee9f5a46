#include "host/drawing/render_module.h"

#include "host/drawing/install_layout.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tessary::host::drawing {
namespace {

const render::plugin::PluginApi& openModule(std::string_view fileName) {
    const auto directories = moduleDirectories();
    const auto path = findFile(directories, fileName);
    if (path.empty()) {
        std::string searched;
        for (const auto& directory : directories)
            searched += (searched.empty() ? "" : ", ") + directory.string();
        throw std::runtime_error("cannot find the renderer " + std::string(fileName) + " (looked in "
                                 + searched + ")");
    }
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module)
        throw std::runtime_error(std::string("cannot open the renderer: ") + ::dlerror());
    auto entry =
        reinterpret_cast<render::plugin::PluginEntry>(::dlsym(module, render::plugin::pluginEntryName));
    const render::plugin::PluginApi* found = entry ? entry(render::plugin::pluginApiVersion) : nullptr;
    if (!found)
        throw std::runtime_error("the renderer at " + path.string() + " speaks another version");
    return *found;
}

} // namespace

const render::plugin::PluginApi& renderModule(std::string_view fileName) {
    static std::mutex mutex;
    static std::map<std::string, const render::plugin::PluginApi*, std::less<>> opened;
    const std::lock_guard lock(mutex);
    if (const auto found = opened.find(fileName); found != opened.end())
        return *found->second;
    const render::plugin::PluginApi& api = openModule(fileName);
    opened.emplace(fileName, &api);
    return api;
}

} // namespace tessary::host::drawing
