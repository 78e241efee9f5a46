#include "host/phone_page/screen_pictures.h"

#include "host/drawing/phone_pictures.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace tessary::host::phone_page {
namespace {

using render::draw::Scene;
using render::draw::ShownActivity;

// The activities shown on one surface, in their order.
struct Surface {
    std::vector<std::string> ids;
    std::vector<ShownActivity> shown;
};

void addWarnings(std::vector<std::string>& warnings, std::vector<std::string> more) {
    for (auto& warning : more)
        if (std::ranges::find(warnings, warning) == warnings.end())
            warnings.push_back(std::move(warning));
}

void writePicture(foundation::JsonWriter& writer, const render::plugin::PluginApi& api,
                  const Surface& surface, Scene scene, foundation::Date now,
                  const render::plugin::EncodeOptions& encode, std::vector<std::string>& warnings) {
    if (surface.shown.empty()) {
        writer.key("svg").null();
        return;
    }
    const Scene scenes[] = {scene};
    try {
        drawing::PhonePictures drawn =
            drawing::drawPhonePictures(api, surface.shown, now, {.encode = encode, .scenes = scenes});
        writer.member("svg", drawn.pictures.front().bytes);
        addWarnings(warnings, std::move(drawn.warnings));
    } catch (const std::exception& error) {
        writer.key("svg").null().member("error", error.what());
    }
}

void writeSurface(foundation::JsonWriter& writer, std::string_view name, const render::plugin::PluginApi& api,
                  const Surface& surface, Scene scene, foundation::Date now,
                  const render::plugin::EncodeOptions& encode, std::vector<std::string>& warnings) {
    writer.key(name).beginObject().key("order").beginArray();
    for (const std::string& id : surface.ids)
        writer.string(id);
    writer.endArray();
    writePicture(writer, api, surface, scene, now, encode, warnings);
    writer.endObject();
}

} // namespace

std::vector<std::size_t> relevanceOrder(std::span<const ShownActivity> activities) {
    std::vector<std::size_t> order(activities.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t i, std::size_t j) {
        const ShownActivity &a = activities[i], &b = activities[j];
        if (a.relevanceScore.has_value() != b.relevanceScore.has_value())
            return a.relevanceScore.has_value();
        if (a.relevanceScore && *a.relevanceScore != *b.relevanceScore)
            return *a.relevanceScore > *b.relevanceScore;
        return a.startedAt < b.startedAt;
    });
    return order;
}

std::string screenPicturesJson(const render::plugin::PluginApi& api, const activity::TupleWidget& bundle,
                               const phone::PhoneModel& model, foundation::Date now,
                               const render::plugin::EncodeOptions& encode) {
    std::vector<std::string> warnings;
    std::vector<const phone::PhoneActivity*> found;
    std::vector<ShownActivity> views;
    std::vector<bool> inIsland;
    for (const phone::PhoneActivity* activity : model.activities()) {
        const lifecycle::Shown shown = activity->at(now);
        if (!shown.showsLockScreen())
            continue;
        const phone::ActivityEntry& entry = activity->contentAt(now);
        try {
            if (!entry.payload || !entry.payload->push.contentState)
                throw std::runtime_error("it has no content state to show");
            views.push_back(drawing::shownActivity(activity->type().views(bundle, activity->attributes(),
                                                                          *entry.payload->push.contentState,
                                                                          shown.isStale),
                                                   activity->startedAt(), activity->relevanceScoreAt(now)));
        } catch (const std::exception& error) {
            warnings.push_back("activity " + activity->id() + " cannot be drawn: " + error.what());
            continue;
        }
        found.push_back(activity);
        inIsland.push_back(shown.showsIsland());
    }

    Surface lockScreen, island;
    for (const std::size_t i : relevanceOrder(views)) {
        lockScreen.ids.push_back(found[i]->id());
        lockScreen.shown.push_back(views[i]);
        if (inIsland[i]) {
            island.ids.push_back(found[i]->id());
            island.shown.push_back(views[i]);
        }
    }

    std::string json;
    foundation::JsonWriter writer(json); // the document reaches `json` at its last endObject
    writer.beginObject().member("drawnAt", now);
    writeSurface(writer, "lockScreen", api, lockScreen, Scene::lockScreen, now, encode, warnings);
    writeSurface(writer, "island", api, island, Scene::island, now, encode, warnings);
    writeSurface(writer, "watch", api, island, Scene::watch, now, encode, warnings);
    writeSurface(writer, "carPlay", api, island, Scene::carPlay, now, encode, warnings);
    writeSurface(writer, "standBy", api, lockScreen, Scene::standBy, now, encode, warnings);
    writer.key("expanded").beginArray();
    // The island shows its first activity compact, or its first two minimal.
    for (std::size_t i = 0; i < std::min<std::size_t>(island.ids.size(), 2); ++i) {
        const Surface one{{island.ids[i]}, {island.shown[i]}};
        writer.beginObject().member("id", island.ids[i]);
        writePicture(writer, api, one, Scene::expanded, now, encode, warnings);
        writer.endObject();
    }
    writer.endArray().key("warnings").beginArray();
    for (const std::string& warning : warnings)
        writer.string(warning);
    writer.endArray().key("activities").beginArray();
    for (const phone::PhoneActivity* activity : model.activities())
        activity->writeJson(writer, now);
    writer.endArray().endObject();
    return json;
}

} // namespace tessary::host::phone_page
