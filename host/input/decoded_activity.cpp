#include "host/input/decoded_activity.h"

#include "platform/foundation/decoding_error.h"

namespace tessary::host::input {
namespace {

template <class Half> const Half& required(const std::optional<Half>& half, const char* key) {
    if (!half)
        throw foundation::DecodingError(foundation::DecodingError::Kind::keyNotFound, {key},
                                        std::string("No value associated with key \"") + key + "\".");
    return *half;
}

} // namespace

activity::ActivityViews DecodedActivity::views(const activity::TupleWidget& bundle) const {
    return type->views(bundle, required(attributes, "attributes"), required(contentState, "contentState"),
                       isStale);
}

std::string DecodedActivity::decisionLabel() const {
    return type->decisionLabel(required(attributes, "attributes"), required(contentState, "contentState"),
                               isStale);
}

DecodedActivity decodeActivity(const ActivityFile& file, const DecodeOptions& options) {
    DecodedActivity decoded{.type = &activityType(file.attributesType),
                            .isStale = options.forceStale || file.isStaleAt(options.moment)};
    if (options.requireBothHalves) {
        (void)required(file.attributes, "attributes");
        (void)required(file.contentState, "contentState");
    }
    if (file.attributes)
        decoded.attributes = decoded.type->decodeAttributes(*file.attributes);
    if (file.contentState)
        decoded.contentState = decoded.type->decodeContentState(*file.contentState);
    return decoded;
}

} // namespace tessary::host::input
