#include "host/page/life_gallery.h"

#include "host/drawing/phone_pictures.h"
#include "platform/foundation/json_writer.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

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

LifeLooks lifeLooks(const input::ActivityInput& input) {
    const input::TimelineLife& timeline = *input.life();
    const auto& entries = input.entries();
    LifeLooks found{.segments = timeline.life.segments(), .lookOf = {}, .looks = {}};
    // Looks by the hash of their content state, to find an equal one among few.
    std::unordered_multimap<std::uint64_t, std::size_t> byHash;
    for (const lifecycle::Segment& segment : found.segments) {
        const lifecycle::Shown& shown = segment.shown;
        if (!shown.content) {
            found.lookOf.emplace_back();
            continue;
        }
        const input::AnyContentState& content = *entries[timeline.entryOf[*shown.content]].push->contentState;
        const std::uint64_t hash = hashValue(content);
        std::optional<std::size_t> look;
        for (auto [at, end] = byHash.equal_range(hash); at != end && !look; ++at) {
            const LifeLooks::Look& candidate = found.looks[at->second];
            if (candidate.isStale == shown.isStale && candidate.showsIsland == shown.showsIsland()
                && *entries[timeline.entryOf[candidate.content]].push->contentState == content)
                look = at->second;
        }
        if (!look) {
            look = found.looks.size();
            found.looks.push_back({*shown.content, shown.isStale, shown.showsIsland(), segment.from});
            byHash.emplace(hash, *look);
        }
        found.lookOf.push_back(look);
    }
    return found;
}

std::string lifeJson(const input::ActivityInput& input) {
    return lifeJson(input, lifeLooks(input));
}

std::string lifeJson(const input::ActivityInput& input, const LifeLooks& looks) {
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
    for (std::size_t i = 0; i < looks.segments.size(); ++i) {
        const lifecycle::Segment& segment = looks.segments[i];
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
        writer.key("group");
        writeOptionalLine(writer, looks.lookOf[i]);
        writer.endObject();
    }
    writer.endArray().key("events").beginArray();
    // The pushes applied and those ignored, merged in the order of their lines.
    const auto& ignored = input.ignored();
    std::size_t next = 0;
    const auto writeIgnored = [&](const input::IgnoredPush& push) {
        writer.beginObject()
            .member("line", static_cast<std::uint64_t>(push.line))
            .member("event", lifecycle::eventName(push.kind))
            .member("at", push.timestamp)
            .member("ignored", lifecycle::reasonText(push.because))
            .endObject();
    };
    for (std::size_t event = 0; event < timeline.entryOf.size(); ++event) {
        const input::TimelineEntry& entry = entries[timeline.entryOf[event]];
        for (; next < ignored.size() && ignored[next].line < entry.line; ++next)
            writeIgnored(ignored[next]);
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
    for (; next < ignored.size(); ++next)
        writeIgnored(ignored[next]);
    writer.endArray().endObject();
    return json;
}

std::vector<GalleryPicture> lifePictures(const render::plugin::PluginApi& api,
                                         const input::ActivityInput& input, const LifeLooks& looks,
                                         const activity::TupleWidget& bundle,
                                         const render::plugin::EncodeOptions& encode) {
    std::vector<GalleryPicture> pictures;
    const Date startedAt = input.life()->life.startedAt();
    for (std::size_t i = 0; i < looks.looks.size(); ++i) {
        const LifeLooks::Look& look = looks.looks[i];
        const render::draw::ShownActivity activity =
            drawing::shownActivity(input.viewsOf(look.content, look.isStale, bundle), startedAt);
        static constexpr render::draw::Scene lockScreenOnly[] = {render::draw::Scene::lockScreen};
        const std::span<const render::draw::Scene> scenes =
            look.showsIsland ? std::span<const render::draw::Scene>(drawing::phoneScenes) : lockScreenOnly;
        for (auto& picture : drawing::drawPhonePictures(api, {&activity, 1}, look.drawnAt,
                                                        {.encode = encode, .scenes = scenes})
                                 .pictures)
            pictures.push_back({std::string(picture.caption), std::move(picture.bytes), std::to_string(i)});
    }
    return pictures;
}

std::string lifeLabel(const input::ActivityInput& input) {
    const input::TimelineLife& timeline = *input.life();
    const lifecycle::ActivityLife& life = timeline.life;
    std::size_t ignored = input.ignoredCount();
    for (std::size_t event = 0; event < timeline.entryOf.size(); ++event)
        ignored += life.ignored(event).has_value();
    const Date start = life.startedAt();
    return "timeline of " + std::to_string(timeline.entryOf.size() + input.ignoredCount()) + " pushes, "
           + std::to_string(ignored) + " ignored; ends at " + offset(life.endedAt(), start)
           + (life.endEvent() ? " by its end push" : " by the platform's 8-hour limit") + ", dismissed at "
           + offset(life.dismissedAt(), start)
           + (input.leftOutCount() > 0 ? "; " + std::to_string(input.leftOutCount())
                                             + " lines left out, as the phone never shows them"
                                       : std::string());
}

LifeGallery lifeGallery(const render::plugin::PluginApi& api, const input::ActivityInput& input,
                        const activity::TupleWidget& bundle, const render::plugin::EncodeOptions& encode) {
    const LifeLooks looks = lifeLooks(input);
    return {.pictures = lifePictures(api, input, looks, bundle, encode),
            .data = {"life", lifeJson(input, looks)},
            .label = lifeLabel(input)};
}

} // namespace tessary::host::page
