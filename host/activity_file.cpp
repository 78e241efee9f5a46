#include "host/activity_file.h"

namespace tessary::host {
namespace {

std::optional<platform::JsonDecoder> half(const platform::JsonDecoder::Keyed& file,
                                          const platform::CodingPathLink& link) {
    const auto value = file.member(link.key);
    if (!value)
        return std::nullopt;
    if (value->is_null())
        throw platform::DecodingError(platform::DecodingError::Kind::valueNotFound, link.path(),
                                      "Expected Dictionary<String, Any> value but found null instead.");
    return platform::JsonDecoder(*value, &link);
}

} // namespace

ActivityFile ActivityFile::read(simdjson::dom::element document) {
    const auto file = platform::JsonDecoder(document, nullptr).keyed();
    ActivityFile activity;
    activity.attributesType = file.decodeString("attributesType");
    activity.attributes = half(file, attributesPath);
    activity.contentState = half(file, contentStatePath);
    if (file.contains("isStale"))
        activity.isStale = file.decodeBool("isStale");
    activity.members = file.object();
    return activity;
}

platform::Date ActivityFile::startedAt() const {
    if (!contentState)
        throw platform::DecodingError(platform::DecodingError::Kind::keyNotFound, {"contentState"},
                                      "No value associated with key \"contentState\".");
    return contentState->keyed().decodeDate("startedAt");
}

} // namespace tessary::host
