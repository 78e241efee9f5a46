#include "model/recording_activity_attributes.h"

#include "platform/foundation/hasher.h"

#include <cstdint>

namespace tessary::model {

using State = RecordingActivityAttributes::ContentState;

RecordingActivityAttributes RecordingActivityAttributes::decode(const foundation::JsonDecoder& decoder) {
    const auto container = decoder.keyed(codingKeys);
    UnicodeString noteName = container.decodeText("noteName");
    UnicodeString noteID = container.decodeText("noteID");
    return {.noteName = std::move(noteName), .noteID = std::move(noteID)};
}

void RecordingActivityAttributes::encode(foundation::JsonWriter& writer) const {
    writer.beginObject().member("noteName", noteName).member("noteID", noteID).endObject();
}

ui::Fields RecordingActivityAttributes::fields() const {
    return {{"noteName", noteName}, {"noteID", noteID}};
}

State State::decode(const foundation::JsonDecoder& decoder) {
    const auto container = decoder.keyed(ContentState::codingKeys);
    // Each member made in place, in order (the first failing key is the one reported).
    return {.phase = container.decodeRawValue<Phase>("phase"),
            .startedAt = container.decodeDate("startedAt"),
            .clockStoppedAt = container.decodeDateIfPresent("clockStoppedAt"),
            .statusText = container.decodeText("statusText"),
            .stopTitle = container.decodeText("stopTitle")};
}

void State::encode(foundation::JsonWriter& writer) const {
    writer.beginObject().member("phase", foundation::rawValue(phase)).member("startedAt", startedAt);
    if (clockStoppedAt)
        writer.member("clockStoppedAt", *clockStoppedAt);
    writer.member("statusText", statusText).member("stopTitle", stopTitle).endObject();
}

ui::Fields State::fields() const {
    ui::Fields fields{{"phase", foundation::rawValue(phase)}, {"startedAt", startedAt}};
    if (clockStoppedAt)
        fields.push_back({"clockStoppedAt", *clockStoppedAt});
    fields.push_back({"statusText", statusText});
    fields.push_back({"stopTitle", stopTitle});
    return fields;
}

// One word per piece, as each piece hashes alone; the optional date is a presence mark and its word (0
// when absent).
void State::hash(foundation::Hasher& hasher) const {
    hasher.combineWords(foundation::rawValueDigest(phase), startedAt.hashWord(),
                        std::uint64_t{clockStoppedAt.has_value()},
                        clockStoppedAt ? clockStoppedAt->hashWord() : std::uint64_t{0},
                        statusText.normalDigest(), stopTitle.normalDigest());
}

} // namespace tessary::model
