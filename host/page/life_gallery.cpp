#include "host/page/life_gallery.h"

#include "host/drawing/phone_pictures.h"
#include "platform/foundation/json_writer.h"

#include <cmath>
#include <cstdio>

namespace tessary::host::page {
namespace {

using foundation::Date;

// "+32:00", "+4:26:00": a moment as an offset from the start.
std::string offset(Date moment, Date start) {
    const auto seconds = static_cast<long long>(
        std::llround(moment.timeIntervalSinceReferenceDate() - start.timeIntervalSinceReferenceDate()));
    const long long whole = seconds < 0 ? -seconds : seconds;
    char buffer[48];
    if (whole >= 3600)
        std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "+", whole / 3600,
                      whole / 60 % 60, whole % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%s%lld:%02lld", seconds < 0 ? "-" : "+", whole / 60,
                      whole % 60);
    return buffer;
}

void writeOptionalLine(foundation::JsonWriter& writer, std::optional<std::size_t> line) {
    if (line)
        writer.value(static_cast<std::uint64_t>(*line));
    else
        writer.null();
}

} // namespace

std::string lifeJson(const input::ActivityInput& input) {
    const input::TimelineLife& timeline = *input.life();
    const lifecycle::ActivityLife& life = timeline.life;
    const auto& entries = input.entries();
    std::string json;
    foundation::JsonWriter writer(json);
    writer.beginObject()
        .member("startedAt", life.startedAt())
        .member("endedAt", life.endedAt())
        .member("dismissedAt", life.dismissedAt())
        .key("segments")
        .beginArray();
    for (const auto& segment : life.segments()) {
        writer.beginObject().member("from", segment.from).key("until");
        if (segment.until)
            writer.value(*segment.until);
        else
            writer.null();
        writer.member("state", lifecycle::stateName(segment.shown.state))
            .member("isStale", segment.shown.isStale)
            .key("line");
        writeOptionalLine(writer, segment.shown.content
                                      ? std::optional(entries[timeline.entryOf[*segment.shown.content]].line)
                                      : std::nullopt);
        writer.endObject();
    }
    writer.endArray().key("events").beginArray();
    for (std::size_t event = 0; event < timeline.entryOf.size(); ++event) {
        const input::TimelineEntry& entry = entries[timeline.entryOf[event]];
        writer.beginObject()
            .member("line", static_cast<std::uint64_t>(entry.line))
            .member("event", lifecycle::eventName(entry.push->event.kind))
            .member("at", entry.push->event.timestamp)
            .key("ignored");
        if (const auto reason = life.ignored(event))
            writer.string(lifecycle::reasonText(*reason));
        else
            writer.null();
        writer.endObject();
    }
    writer.endArray().endObject();
    return json;
}

LifeGallery lifeGallery(const render::plugin::PluginApi& api, const input::ActivityInput& input,
                        const activity::TupleWidget& bundle, const render::plugin::EncodeOptions& encode) {
    const input::TimelineLife& timeline = *input.life();
    const lifecycle::ActivityLife& life = timeline.life;
    LifeGallery gallery{.data = {"life", lifeJson(input)}};

    const auto segments = life.segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const lifecycle::Shown& shown = segments[i].shown;
        if (!shown.content)
            continue;
        const render::draw::ShownActivity activity =
            drawing::shownActivity(input.viewsOf(*shown.content, shown.isStale, bundle), life.startedAt());
        static constexpr render::draw::Scene lockScreenOnly[] = {render::draw::Scene::lockScreen};
        const std::span<const render::draw::Scene> scenes =
            shown.showsIsland() ? std::span<const render::draw::Scene>(drawing::phoneScenes) : lockScreenOnly;
        for (auto& picture : drawing::drawPhonePictures(api, {&activity, 1}, segments[i].from,
                                                        {.encode = encode, .scenes = scenes})
                                 .pictures)
            gallery.pictures.push_back(
                {std::string(picture.caption), std::move(picture.bytes), std::to_string(i)});
    }

    std::size_t ignored = 0;
    for (std::size_t event = 0; event < timeline.entryOf.size(); ++event)
        ignored += life.ignored(event).has_value();
    const Date start = life.startedAt();
    gallery.label = "timeline of " + std::to_string(timeline.entryOf.size()) + " pushes, "
                    + std::to_string(ignored) + " ignored; ends at " + offset(life.endedAt(), start)
                    + (life.endEvent() ? " by its end push" : " by the platform's 8-hour limit")
                    + ", dismissed at " + offset(life.dismissedAt(), start);
    return gallery;
}

} // namespace tessary::host::page
