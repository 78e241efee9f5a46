#include "host/phone_pictures.h"

#include <span>
#include <stdexcept>

namespace tessary::host {

std::vector<PhonePicture> drawPhonePictures(const render::PluginApi& api,
                                            const activity::ActivityViews& views, foundation::Date at,
                                            const PhonePictureOptions& options) {
    using activity::Presentation;
    const activity::Presentation shown[] = {Presentation::lockScreen,       Presentation::expandedLeading,
                                            Presentation::expandedTrailing, Presentation::expandedBottom,
                                            Presentation::compactLeading,   Presentation::compactTrailing,
                                            Presentation::minimal};
    const auto built = views.views(std::span(shown).first(options.island ? std::size(shown) : 1));
    const auto& encode = options.encode;

    std::vector<PhonePicture> pictures;
    std::string bytes, error;
    const auto keep = [&](std::string_view name, std::string_view caption, bool drawn) {
        if (!drawn)
            throw std::runtime_error(std::string(name) + ": " + error);
        pictures.push_back({name, caption, std::move(bytes)});
        bytes.clear();
    };
    keep("lockScreen", "lock screen",
         api.renderPresentation(built[0], Presentation::lockScreen, at, encode, bytes, error));
    if (!options.island)
        return pictures;
    keep("expanded", "expanded island",
         api.renderExpandedIsland(render::ExpandedRegions{built[1], built[2], built[3]}, at, encode, bytes,
                                  error));
    keep("compact", "compact island", api.renderCompactIsland(built[4], built[5], at, encode, bytes, error));
    keep("minimal", "minimal island",
         api.renderPresentation(built[6], Presentation::minimal, at, encode, bytes, error));
    return pictures;
}

} // namespace tessary::host
