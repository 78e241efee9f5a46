#include "render/plugin/render_plugin.h"

#include "platform/foundation/bundle.h"
#include "render/plugin/deflate.h"
#include "resources/bundle_resources.h"

#include <exception>

namespace tessary::render::plugin {
namespace {

template <class Render> bool guarded(std::string& out, std::string& error, Render&& render) {
    try {
        out = render();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "the renderer failed";
    }
    return false;
}

bool sceneEntry(std::span<const draw::ShownActivity> activities, draw::Scene scene, foundation::Date at,
                const EncodeOptions& options, std::string& out, std::vector<std::string>& warnings,
                std::string& error) {
    return guarded(out, error, [&] { return renderScene(activities, scene, at, options, warnings); });
}

bool deflateEntry(std::string_view bytes, std::string& out, std::string& error) {
    return guarded(out, error, [&] { return deflateBytes(bytes); });
}

bool fontFacesEntry(const svg::FontUsage& usage, std::string& out, std::string& error) {
    return guarded(out, error, [&] { return fontFaceRules(usage); });
}

constexpr PluginApi api{
    .version = pluginApiVersion,
    .renderScene = sceneEntry,
    .deflate = deflateEntry,
    .fontFaceRules = fontFacesEntry,
};

} // namespace
} // namespace tessary::render::plugin

extern "C" __attribute__((visibility("default"))) const tessary::render::plugin::PluginApi*
tessary_render_plugin_api(int version) {
    if (version != tessary::render::plugin::pluginApiVersion)
        return nullptr;
    // The module's own copy of the platform gets the extension's bundle, as the host's copy did.
    tessary::foundation::Bundle::setMainResources(&tessary::resources::bundleResource);
    return &tessary::render::plugin::api;
}
