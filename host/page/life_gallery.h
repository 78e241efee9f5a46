#pragma once

#include "host/input/activity_input.h"
#include "host/page/gallery_page.h"
#include "render/plugin/render_plugin.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessary::host::page {

// What the segments of a life show, each distinct look once: segments whose content states are equal,
// with the same stale flag and the same surfaces, share one look, drawn at the first moment one of them
// begins (the page's timers tick every timer text to the moment shown).
struct LifeLooks {
    struct Look {
        std::size_t content = 0;  // the event whose content is shown
        bool isStale = false;     // the stale flag the views are handed
        bool showsIsland = false; // the Dynamic Island's pictures besides the lock screen's
        foundation::Date drawnAt; // the first moment a segment with this look begins
    };
    std::vector<lifecycle::Segment> segments;
    std::vector<std::optional<std::size_t>> lookOf; // each segment's look; none when nothing is shown
    std::vector<Look> looks;
};

// The looks of an input's life. `input` must have a life.
[[nodiscard]] LifeLooks lifeLooks(const input::ActivityInput& input);

// The gallery's view of an activity's whole life (a start payload or a timeline), for its scrubber
// (host/page/gallery/scrubber.js): what the phone shows in each segment of the life, each distinct look
// drawn once, so that the page grows with the looks rather than with the pushes.
struct LifeGallery {
    std::vector<GalleryPicture> pictures; // each look's pictures in order, group = the look's index
    GalleryData data;  // "life": the segments and the pushes, moments in seconds since 2001
    std::string label; // a line that sums the life up
};

// Draws every look: the lock screen, and the Dynamic Island while the activity is active or stale.
// `input` must have a life. Throws std::runtime_error naming a picture that could not be drawn.
[[nodiscard]] LifeGallery lifeGallery(const render::plugin::PluginApi& api, const input::ActivityInput& input,
                                      const activity::TupleWidget& bundle,
                                      const render::plugin::EncodeOptions& encode);

// The pictures of lifeGallery alone, from looks already found.
[[nodiscard]] std::vector<GalleryPicture>
lifePictures(const render::plugin::PluginApi& api, const input::ActivityInput& input, const LifeLooks& looks,
             const activity::TupleWidget& bundle, const render::plugin::EncodeOptions& encode);

// The life as the scrubber reads it:
//   {"startedAt", "endedAt", "dismissedAt",
//    "segments": [{"from", "until" (null for the last), "state", "isStale", "line" (or null),
//                  "group" (the look's index, the pictures' data-group; null when nothing is shown)}],
//    "events": [{"line", "event", "at", "ignored" (the reason, or null)}]}
[[nodiscard]] std::string lifeJson(const input::ActivityInput& input, const LifeLooks& looks);
[[nodiscard]] std::string lifeJson(const input::ActivityInput& input);

// The line that sums the life up: its pushes, how many were ignored, its end and dismissal, and how many
// lines were left out.
[[nodiscard]] std::string lifeLabel(const input::ActivityInput& input);

} // namespace tessary::host::page
