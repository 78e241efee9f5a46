#include "host/input/activity_file.h"

namespace tessary::host::input {
namespace {

std::optional<foundation::JsonDecoder> half(const foundation::JsonDecoder::Keyed& file,
                                            const foundation::CodingPathLink& link) {
    const auto value = file.member(link.key);
    if (!value)
        return std::nullopt;
    if (value->is_null())
        throw foundation::DecodingError(foundation::DecodingError::Kind::valueNotFound, link.path(),
                                        "Expected Dictionary<String, Any> value but found null instead.");
    return foundation::JsonDecoder(*value, &link);
}

} // namespace

ActivityFile ActivityFile::read(simdjson::dom::element document) {
    const auto file = foundation::JsonDecoder(document, nullptr).keyed();
    ActivityFile activity;
    activity.attributesType = file.decodeString("attributesType");
    activity.attributes = half(file, attributesPath);
    activity.contentState = half(file, contentStatePath);
    if (file.contains("isStale"))
        activity.staleFlag = file.decodeBool("isStale");
    activity.staleDate = file.decodeDateIfPresent("staleDate");
    if (const auto score = file.member("relevanceScore"); score && !score->is_null()) {
        double value = 0;
        if (score->get_double().get(value) != simdjson::SUCCESS)
            throw foundation::DecodingError(foundation::DecodingError::Kind::typeMismatch, {"relevanceScore"},
                                            "Expected to decode Double but found another value instead.");
        activity.relevanceScore = value;
    }
    activity.members = file.object();
    return activity;
}

foundation::Date ActivityFile::startedAt() const {
    if (!contentState)
        throw foundation::DecodingError(foundation::DecodingError::Kind::keyNotFound, {"contentState"},
                                        "No value associated with key \"contentState\".");
    return contentState->keyed().decodeDate("startedAt");
}

} // namespace tessary::host::input
