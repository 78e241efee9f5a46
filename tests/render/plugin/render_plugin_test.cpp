// The renderer modules as the host opens them: one exported entry, a version check, errors as values; the
// SVG module draws no PNG.
#include "platform/ui/text.h"
#include "render/plugin/render_plugin.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace tessary::render {
namespace {

const plugin::PluginApi* openPlugin(int version, const char* fileName = plugin::pluginFileName) {
    std::string path = TESSARY_EXECUTABLE;
    path = path.substr(0, path.rfind('/') + 1) + fileName;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        ADD_FAILURE() << dlerror();
    if (!module)
        return nullptr;
    auto entry = reinterpret_cast<plugin::PluginEntry>(dlsym(module, plugin::pluginEntryName));
    if (!entry)
        ADD_FAILURE() << "no entry " << plugin::pluginEntryName;
    return entry ? entry(version) : nullptr;
}

// An activity whose every view is a text.
draw::ShownActivity tea() {
    return {.lockScreen = ui::Text::verbatim("<Tea>"),
            .expanded = {.bottom = ui::Text::verbatim("Tea")},
            .compactLeading = ui::Text::verbatim("Tea"),
            .compactTrailing = ui::Text::verbatim("Tea"),
            .minimal = ui::Text::verbatim("T"),
            .relevanceScore = std::nullopt,
            .startedAt = foundation::Date(0)};
}

TEST(RenderPlugin, DrawsThroughItsEntry) {
    const plugin::PluginApi* api = openPlugin(plugin::pluginApiVersion);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->version, plugin::pluginApiVersion);
    const draw::ShownActivity activity = tea();
    std::string out, error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(api->renderScene({&activity, 1}, draw::Scene::lockScreen, foundation::Date(0),
                                 {.format = plugin::ImageFormat::svg}, out, warnings, error))
        << error;
    EXPECT_EQ(out.rfind("<svg", 0), 0u);
    EXPECT_NE(out.find("&lt;Tea&gt;"), std::string::npos);

    EXPECT_FALSE(api->renderScene({&activity, 1}, draw::Scene::expanded, foundation::Date(0),
                                  {.format = plugin::ImageFormat::png}, out, warnings, error));
    EXPECT_NE(error.find(plugin::pngPluginFileName), std::string::npos) << error;
    EXPECT_TRUE(warnings.empty());
}

TEST(RenderPlugin, PngModuleDrawsPngOnly) {
    const plugin::PluginApi* api = openPlugin(plugin::pluginApiVersion, plugin::pngPluginFileName);
    ASSERT_NE(api, nullptr);
    const draw::ShownActivity activity = tea();
    std::string out, error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(api->renderScene({&activity, 1}, draw::Scene::expanded, foundation::Date(0),
                                 {.format = plugin::ImageFormat::png, .pngScale = 2}, out, warnings, error))
        << error;
    EXPECT_EQ(out.substr(1, 3), "PNG");
    EXPECT_FALSE(api->renderScene({&activity, 1}, draw::Scene::compact, foundation::Date(0),
                                  {.format = plugin::ImageFormat::svg}, out, warnings, error));
    EXPECT_NE(error.find(plugin::pluginFileName), std::string::npos) << error;

    EXPECT_FALSE(api->renderScene({&activity, 1}, draw::Scene::compact, foundation::Date(0),
                                  {.format = plugin::ImageFormat::png, .pngScale = 4}, out, warnings, error));
    EXPECT_NE(error.find("scale"), std::string::npos) << error;
}

TEST(RenderPlugin, DrawsScenesWithTheirWarningsAndCompresses) {
    const plugin::PluginApi* api = openPlugin(plugin::pluginApiVersion);
    ASSERT_NE(api, nullptr);
    const ui::View tall = ui::RoundedRectangle(0).frame({.width = 10, .height = 300});
    const draw::ShownActivity activity{.lockScreen = tall,
                                       .expanded = {},
                                       .compactLeading = tall,
                                       .compactTrailing = tall,
                                       .minimal = tall,
                                       .relevanceScore = std::nullopt,
                                       .startedAt = foundation::Date(0)};
    std::string out, error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(api->renderScene({&activity, 1}, draw::Scene::lockScreen, foundation::Date(0),
                                 {.environment = {.device = display::DeviceClass::phone430}}, out, warnings,
                                 error))
        << error;
    EXPECT_NE(out.find("width=\"408\" height=\"160\""), std::string::npos);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("lockScreen on the 430-pt phone needs 300 pt"), std::string::npos)
        << warnings[0];

    const std::string page(20000, 'a');
    ASSERT_TRUE(api->deflate(page, out, error)) << error;
    EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x78) << "a zlib stream";
    EXPECT_LT(out.size(), 200u);
}

TEST(RenderPlugin, RefusesAnotherVersion) {
    EXPECT_EQ(openPlugin(plugin::pluginApiVersion + 1), nullptr);
    EXPECT_EQ(openPlugin(plugin::pluginApiVersion + 1, plugin::pngPluginFileName), nullptr);
}

} // namespace
} // namespace tessary::render
