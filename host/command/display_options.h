#pragma once

#include "render/display/display_environment.h"

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace tessary::host::command {

// The display environment as the command line gives it, by name.
struct DisplayOptions {
    std::string device = "393";                  // controls --device
    std::string appearance = "dark";             // controls --appearance
    bool luminanceReduced = false;               // controls --luminance-reduced
    std::string textSize = "large";              // controls --text-size
    std::string layoutDirection = "leftToRight"; // controls --layout-direction

    // The environment the names stand for; the options' checks have already refused any other name.
    [[nodiscard]] render::display::DisplayEnvironment environment() const;
    // The same, once for each text size when --text-size is "all".
    [[nodiscard]] std::vector<render::display::DisplayEnvironment> environments() const;
};

// What a command takes besides the names of single settings.
struct DisplayChoices {
    bool everyTextSize = false; // controls whether --text-size also takes "all", every text size in turn
};

// Adds --device, --appearance, --luminance-reduced, --text-size and --layout-direction to `command`,
// each checked against the names it takes.
void addDisplayOptions(CLI::App& command, DisplayOptions& options, const DisplayChoices& choices = {});

} // namespace tessary::host::command
