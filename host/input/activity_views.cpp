#include "host/input/activity_views.h"

#include "host/input/decoded_activity.h"
#include "platform/ui/view_json.h"

namespace tessary::host::input {

activity::ActivityViews decodeActivityViews(const activity::TupleWidget& bundle, const ActivityFile& activity,
                                            std::optional<foundation::Date> moment, bool forceStale) {
    return decodeActivity(activity, {.forceStale = forceStale, .moment = moment, .requireBothHalves = true})
        .views(bundle);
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

} // namespace tessary::host::input
