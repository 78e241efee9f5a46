#include "host/command/display_options.h"

#include <array>
#include <string_view>
#include <vector>

namespace tessary::host::command {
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

render::display::DisplayEnvironment DisplayOptions::environment() const {
    return {
        .device = render::display::deviceClassNamed(device).value_or(render::display::DeviceClass::phone393),
        .appearance =
            render::display::appearanceNamed(appearance).value_or(render::display::Appearance::dark),
        .luminanceReduced = luminanceReduced,
        .textSize = render::display::contentSizeCategoryNamed(textSize).value_or(
            render::display::ContentSizeCategory::large),
        .layoutDirection = render::display::layoutDirectionNamed(layoutDirection)
                               .value_or(render::display::LayoutDirection::leftToRight),
    };
}

std::vector<render::display::DisplayEnvironment> DisplayOptions::environments() const {
    if (textSize != "all")
        return {environment()};
    std::vector<render::display::DisplayEnvironment> all;
    for (const auto category : render::display::allContentSizeCategories) {
        render::display::DisplayEnvironment one = environment();
        one.textSize = category;
        all.push_back(one);
    }
    return all;
}

void addDisplayOptions(CLI::App& command, DisplayOptions& options, const DisplayChoices& choices) {
    std::vector<std::string> devices;
    for (const auto& device : render::display::devices)
        devices.emplace_back(device.name);
    command
        .add_option("--device", options.device,
                    "The phone the pictures are drawn for, by its width in points")
        ->check(CLI::IsMember(devices))
        ->capture_default_str();
    command.add_option("--appearance", options.appearance, "The phone's appearance")
        ->check(CLI::IsMember(
            names(std::array{render::display::Appearance::light, render::display::Appearance::dark},
                  render::display::appearanceName)))
        ->capture_default_str();
    command.add_flag("--luminance-reduced", options.luminanceReduced,
                     "Draw the dimmed Always-On screen (in StandBy: its night mode, tinted red)");
    std::vector<std::string> textSizes =
        names(render::display::allContentSizeCategories, render::display::contentSizeCategoryName);
    if (choices.everyTextSize)
        textSizes.emplace_back("all");
    command
        .add_option("--text-size", options.textSize,
                    choices.everyTextSize
                        ? "The person's text size (content-size category), or all: each of them in turn"
                        : "The person's text size (content-size category)")
        ->check(CLI::IsMember(textSizes))
        ->capture_default_str();
    command
        .add_option("--layout-direction", options.layoutDirection, "The direction of the person's language")
        ->check(CLI::IsMember(names(std::array{render::display::LayoutDirection::leftToRight,
                                               render::display::LayoutDirection::rightToLeft},
                                    render::display::layoutDirectionName)))
        ->capture_default_str();
}

} // namespace tessary::host::command
