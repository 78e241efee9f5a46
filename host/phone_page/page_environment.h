#pragma once

#include "platform/foundation/json_writer.h"
#include "render/display/display_environment.h"

#include <string>
#include <string_view>

namespace tessary::host::phone_page {

// The display environment a page asks its pictures for, in a URL's query, by the names the command line
// takes: device=393|430, appearance=light|dark, luminanceReduced=true|false (Always-On),
// textSize=xSmall…accessibility5, layoutDirection=leftToRight|rightToLeft. A member left out keeps
// `base`'s. Throws std::invalid_argument naming the member and the values it takes, for an unknown or
// repeated member and for a value it does not take.
[[nodiscard]] render::display::DisplayEnvironment
environmentFromQuery(std::string_view query, const render::display::DisplayEnvironment& base);

// The same members as an object: {"device", "appearance", "luminanceReduced", "textSize", "layoutDirection"}.
void writeEnvironment(foundation::JsonWriter& writer, const render::display::DisplayEnvironment& environment);

// One text per environment, for keeping pictures by the environment they were drawn for.
[[nodiscard]] std::string environmentKey(const render::display::DisplayEnvironment& environment);

} // namespace tessary::host::phone_page
