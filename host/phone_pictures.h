#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/foundation/date.h"
#include "render/render_plugin.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary::host {

// One picture of what a phone shows of an activity.
struct PhonePicture {
    std::string_view name;    // "lockScreen", "expanded", "compact" or "minimal": a file name's stem
    std::string_view caption; // "lock screen", "expanded island", ...: the words under it in the gallery
    std::string bytes;        // the picture's file, in the format asked for
};

// How the phone pictures are drawn.
struct PhonePictureOptions {
    render::EncodeOptions encode; // controls the pictures' file format (and a PNG's scale)
    bool island = true;           // controls the Dynamic Island's pictures: left out when false
};

// The four pictures a phone shows of one activity at `at`, in this order: the lock screen, the
// expanded, the compact and the minimal Dynamic Island (the lock screen alone without the island). Throws
// std::runtime_error naming the picture that could not be drawn.
[[nodiscard]] std::vector<PhonePicture> drawPhonePictures(const render::PluginApi& api,
                                                          const activity::ActivityViews& views,
                                                          foundation::Date at,
                                                          const PhonePictureOptions& options = {});

} // namespace tessary::host
