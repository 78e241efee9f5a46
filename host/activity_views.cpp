#include "host/activity_views.h"

#include "platform/view_json.h"

#include <algorithm>

namespace tessary::host {

using platform::CodingPathLink;
using platform::DecodingError;

platform::ActivityViews decodeActivityViews(const platform::TupleWidget& bundle,
                                            const platform::JsonDecoder::Keyed& activity, bool forceStale) {
    const auto attributesType = activity.decodeText("attributesType");
    const auto& configurations = bundle.configurations();
    const auto configuration = std::ranges::find_if(
        configurations, [&](const auto& c) { return c.attributesType() == attributesType.utf8(); });
    if (configuration == configurations.end())
        throw DecodingError(DecodingError::Kind::dataCorrupted, {"attributesType"},
                            "Unknown attributes type \"" + attributesType.utf8() + "\".");

    const bool isStale = forceStale || (activity.contains("isStale") && activity.decodeBool("isStale"));
    const CodingPathLink attributesLink{activity.path(), "attributes"};
    const CodingPathLink contentStateLink{activity.path(), "contentState"};
    return configuration->decode(activity.nested("attributes", attributesLink),
                                 activity.nested("contentState", contentStateLink), isStale);
}

void writeViewsJson(platform::JsonWriter& writer, const platform::ActivityViews& views,
                    const std::vector<platform::Presentation>& presentations, platform::Date now) {
    const auto built = views.views(presentations);
    writer.beginObject();
    for (std::size_t i = 0; i < presentations.size(); ++i) {
        writer.key(platform::presentationName(presentations[i]));
        ui::writeJson(writer, built[i], now);
    }
    writer.endObject();
}

} // namespace tessary::host
