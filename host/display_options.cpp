#include "host/display_options.h"

#include <array>
#include <string_view>
#include <vector>

namespace tessary::host {
namespace {

// The names of `values`, as the command line takes them.
template <class T, std::size_t N>
std::vector<std::string> names(const std::array<T, N>& values, std::string_view (*nameOf)(T)) {
    std::vector<std::string> out;
    for (const T value : values)
        out.emplace_back(nameOf(value));
    return out;
}

} // namespace

render::DisplayEnvironment DisplayOptions::environment() const {
    return {
        .device = render::deviceClassNamed(device).value_or(render::DeviceClass::phone393),
        .appearance = render::appearanceNamed(appearance).value_or(render::Appearance::dark),
        .luminanceReduced = luminanceReduced,
        .textSize = render::contentSizeCategoryNamed(textSize).value_or(render::ContentSizeCategory::large),
        .layoutDirection =
            render::layoutDirectionNamed(layoutDirection).value_or(render::LayoutDirection::leftToRight),
    };
}

void addDisplayOptions(CLI::App& command, DisplayOptions& options) {
    std::vector<std::string> devices;
    for (const auto& device : render::devices)
        devices.emplace_back(device.name);
    command
        .add_option("--device", options.device,
                    "The phone the pictures are drawn for, by its width in points")
        ->check(CLI::IsMember(devices))
        ->capture_default_str();
    command.add_option("--appearance", options.appearance, "The phone's appearance")
        ->check(CLI::IsMember(
            names(std::array{render::Appearance::light, render::Appearance::dark}, render::appearanceName)))
        ->capture_default_str();
    command.add_flag("--luminance-reduced", options.luminanceReduced,
                     "Draw the dimmed Always-On screen (in StandBy: its night mode, tinted red)");
    command.add_option("--text-size", options.textSize, "The person's text size (content-size category)")
        ->check(CLI::IsMember(names(render::allContentSizeCategories, render::contentSizeCategoryName)))
        ->capture_default_str();
    command
        .add_option("--layout-direction", options.layoutDirection, "The direction of the person's language")
        ->check(CLI::IsMember(
            names(std::array{render::LayoutDirection::leftToRight, render::LayoutDirection::rightToLeft},
                  render::layoutDirectionName)))
        ->capture_default_str();
}

} // namespace tessary::host
