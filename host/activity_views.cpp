#include "host/activity_views.h"

#include "platform/ui/view_json.h"

#include <algorithm>

namespace tessary::host {

using foundation::DecodingError;

activity::ActivityViews decodeActivityViews(const activity::TupleWidget& bundle, const ActivityFile& activity,
                                            bool forceStale) {
    const auto& configurations = bundle.configurations();
    const auto configuration = std::ranges::find_if(
        configurations, [&](const auto& c) { return c.attributesType() == activity.attributesType; });
    if (configuration == configurations.end())
        throw DecodingError(DecodingError::Kind::dataCorrupted, {"attributesType"},
                            "Unknown attributes type \"" + std::string(activity.attributesType) + "\".");
    const auto required = [](const std::optional<foundation::JsonDecoder>& half, const char* key) {
        if (!half)
            throw DecodingError(DecodingError::Kind::keyNotFound, {key},
                                std::string("No value associated with key \"") + key + "\".");
        return *half;
    };
    return configuration->decode(required(activity.attributes, "attributes"),
                                 required(activity.contentState, "contentState"),
                                 forceStale || activity.isStale);
}

void writeViewsJson(foundation::JsonWriter& writer, const activity::ActivityViews& views,
                    const std::vector<activity::Presentation>& presentations, foundation::Date now) {
    const auto built = views.views(presentations);
    writer.beginObject();
    for (std::size_t i = 0; i < presentations.size(); ++i) {
        writer.key(activity::presentationName(presentations[i]));
        ui::writeJson(writer, built[i], now);
    }
    writer.endObject();
}

} // namespace tessary::host
