#pragma once

#include "host/phone/phone_model.h"
#include "platform/activity/widget_bundle.h"
#include "platform/foundation/date.h"
#include "render/display/display_environment.h"
#include "render/plugin/render_plugin.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tessary::host::phone_page {

// The activities' places among several, as the platform orders them and the renderer stacks them
// (render/draw/scene.h, byRelevance): the highest relevance score first, an absent score below any
// given one, and equal or absent scores the first started first. Indices into `activities`.
[[nodiscard]] std::vector<std::size_t>
relevanceOrder(std::span<const render::draw::ShownActivity> activities);

// Everything the phone shows at `now`, drawn through the SVG module as `encode` says (its display
// environment, and whether the SVGs carry their faces), as the page reads it: one JSON object
//   {"drawnAt": <seconds since 2001>,
//    "lockScreen": S, "standBy": S,           the activities the lock screen shows (active, stale, and
//                                             ended until dismissed)
//    "island": S, "watch": S, "carPlay": S,   those the Dynamic Island shows (active and stale)
//    "expanded": [{"id", "svg"}, ...],        the island's one or two activities shown, each expanded
//    "warnings": [...],                       what the platform would not show as the views ask, and
//                                             activities that could not be drawn
//    "activities": [...]}                     every activity, as GET /app/activities lists it
// where S is {"order": [ids], "svg": "<svg ...>"}: the activities the surface holds, the most relevant
// first, of which the lock screen shows every one, the island the first (compact) or the first two
// (minimal), and the other surfaces the first; a surface that holds none has a null "svg", a picture
// that cannot be drawn a null "svg" and an "error".
[[nodiscard]] std::string screenPicturesJson(const render::plugin::PluginApi& api,
                                             const activity::TupleWidget& bundle,
                                             const phone::PhoneModel& model, foundation::Date now,
                                             const render::plugin::EncodeOptions& encode);

} // namespace tessary::host::phone_page
