#include "model/clock_activity_attributes.h"

#include "platform/foundation/hasher.h"

#include <cstdint>

namespace tessary::model {

using State = ClockActivityAttributes::ContentState;

ClockActivityAttributes ClockActivityAttributes::decode(const foundation::JsonDecoder& decoder) {
    return {.noteName = decoder.keyed().decodeText("noteName")};
}

void ClockActivityAttributes::encode(foundation::JsonWriter& writer) const {
    writer.beginObject().member("noteName", noteName).endObject();
}

ui::Fields ClockActivityAttributes::fields() const {
    return {{"noteName", noteName}};
}

State State::decode(const foundation::JsonDecoder& decoder) {
    const auto container = decoder.keyed(ContentState::codingKeys);
    // Each member made in place, in order (the first failing key is the one reported).
    return {.mode = container.decodeRawValue<Mode>("mode"),
            .runState = container.decodeRawValue<RunState>("runState"),
            .startedAt = container.decodeDate("startedAt"),
            .endsAt = container.decodeDateIfPresent("endsAt"),
            .pausedAt = container.decodeDateIfPresent("pausedAt"),
            .title = container.decodeText("title"),
            .detail = container.decodeText("detail"),
            .finishedText = container.decodeText("finishedText")};
}

void State::encode(foundation::JsonWriter& writer) const {
    writer.beginObject()
        .member("mode", foundation::rawValue(mode))
        .member("runState", foundation::rawValue(runState))
        .member("startedAt", startedAt);
    if (endsAt)
        writer.member("endsAt", *endsAt);
    if (pausedAt)
        writer.member("pausedAt", *pausedAt);
    writer.member("title", title).member("detail", detail).member("finishedText", finishedText).endObject();
}

ui::Fields State::fields() const {
    ui::Fields fields{{"mode", foundation::rawValue(mode)},
                      {"runState", foundation::rawValue(runState)},
                      {"startedAt", startedAt}};
    if (endsAt)
        fields.push_back({"endsAt", *endsAt});
    if (pausedAt)
        fields.push_back({"pausedAt", *pausedAt});
    fields.push_back({"title", title});
    fields.push_back({"detail", detail});
    fields.push_back({"finishedText", finishedText});
    return fields;
}

// One word per piece, as each piece hashes alone; an optional date is a presence mark and its word (0
// when absent).
void State::hash(foundation::Hasher& hasher) const {
    hasher.combineWords(foundation::rawValueDigest(mode), foundation::rawValueDigest(runState),
                        startedAt.hashWord(), std::uint64_t{endsAt.has_value()},
                        endsAt ? endsAt->hashWord() : std::uint64_t{0}, std::uint64_t{pausedAt.has_value()},
                        pausedAt ? pausedAt->hashWord() : std::uint64_t{0}, title.normalDigest(),
                        detail.normalDigest(), finishedText.normalDigest());
}

} // namespace tessary::model
