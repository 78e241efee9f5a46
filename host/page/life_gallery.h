#pragma once

#include "host/input/activity_input.h"
#include "host/page/gallery_page.h"
#include "render/plugin/render_plugin.h"

#include <string>
#include <vector>

namespace tessary::host::page {

// The gallery's view of an activity's whole life (a start payload or a timeline), for its scrubber
// (host/page/gallery/scrubber.js): what the phone shows in each segment of the life, drawn once per segment.
struct LifeGallery {
    std::vector<GalleryPicture> pictures; // each segment's pictures in order, group = the segment's index
    GalleryData data;  // "life": the segments and the pushes, moments in seconds since 2001
    std::string label; // a line that sums the life up
};

// Draws every segment that shows anything: the lock screen, and the Dynamic Island while the activity
// is active or stale, at the segment's first moment. `input` must have a life. Throws
// std::runtime_error naming a picture that could not be drawn.
[[nodiscard]] LifeGallery lifeGallery(const render::plugin::PluginApi& api, const input::ActivityInput& input,
                                      const activity::TupleWidget& bundle,
                                      const render::plugin::EncodeOptions& encode);

// The life as the scrubber reads it:
//   {"startedAt", "endedAt", "dismissedAt",
//    "segments": [{"from", "until" (null for the last), "state", "isStale", "line" (or null)}],
//    "events": [{"line", "event", "at", "ignored" (the reason, or null)}]}
[[nodiscard]] std::string lifeJson(const input::ActivityInput& input);

} // namespace tessary::host::page
