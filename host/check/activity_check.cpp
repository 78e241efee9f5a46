#include "host/check/activity_check.h"

#include "host/check/hex_hash.h"
#include "host/check/member_warnings.h"
#include "host/input/activity_file.h"
#include "host/input/decoded_activity.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/hasher.h"
#include "platform/foundation/json_writer.h"

#include <optional>
#include <string>
#include <vector>

namespace tessary::host::check {
namespace {

using foundation::DecodingError;
using foundation::JsonWriter;

void sizeWarning(std::string_view half, const std::string& json, std::vector<std::string>& warnings) {
    if (json.size() > maxActivityHalfSize)
        warnings.push_back(std::string(half) + " encodes to " + std::to_string(json.size())
                           + " bytes, over the platform's limit of " + std::to_string(maxActivityHalfSize)
                           + " bytes for one update");
}

struct CheckedHalves {
    std::optional<std::string> attributes;
    std::optional<std::string> contentState;
    std::uint64_t contentStateHash = 0;
    std::vector<std::string> warnings;
};

CheckedHalves checkDocument(simdjson::dom::element document, const PresentationCheck& presentations) {
    const input::ActivityFile file = input::ActivityFile::read(document);
    const input::DecodedActivity decoded = decodeActivity(file);
    const input::ActivityType& type = *decoded.type;

    CheckedHalves checked;
    if (decoded.attributes)
        checked.attributes = decoded.attributes->json();
    if (decoded.contentState) {
        checked.contentState = decoded.contentState->json();
        checked.contentStateHash = hashValue(*decoded.contentState);
    }

    auto& warnings = checked.warnings;
    memberWarnings(file.members, input::ActivityFile::memberNames, "", warnings);
    if (file.attributes)
        memberWarnings(file.attributes->element().get_object().value_unsafe(), type.attributesKeys,
                       "attributes", warnings);
    if (file.contentState)
        memberWarnings(file.contentState->element().get_object().value_unsafe(), type.contentStateKeys,
                       "contentState", warnings);
    if (checked.attributes)
        sizeWarning("attributes", *checked.attributes, warnings);
    if (checked.contentState)
        sizeWarning("contentState", *checked.contentState, warnings);
    if (decoded.contentState)
        for (const auto& warning : type.contentStateWarnings(*decoded.contentState))
            warnings.push_back("contentState: " + warning);
    if (presentations && decoded.attributes && decoded.contentState)
        for (auto& warning : presentations(decoded, file.startedAt()))
            warnings.push_back(std::move(warning));
    return checked;
}

} // namespace

std::string failureLine(std::string_view fileName, std::string_view kind,
                        const std::vector<std::string>& codingPath, std::string_view description) {
    std::string line;
    JsonWriter writer(line);
    writer.beginObject().member("file", fileName).member("ok", false).key("error").beginObject();
    writer.member("kind", kind).key("codingPath").beginArray();
    for (const auto& key : codingPath)
        writer.string(key);
    writer.endArray().member("debugDescription", description).endObject().endObject();
    return line;
}

CheckedFile checkActivityFile(std::string_view fileName, std::string_view bytes,
                              foundation::JsonParser& parser, const PresentationCheck& presentations) {
    CheckedHalves checked;
    try {
        checked = checkDocument(parser.parse(bytes), presentations);
    } catch (const DecodingError& error) {
        return {false, failureLine(fileName, foundation::kindName(error.kind()), error.codingPath(),
                                   error.debugDescription())};
    } catch (const foundation::EncodingError& error) {
        return {false, failureLine(fileName, "invalidValue", {}, error.what())};
    }

    std::string line;
    JsonWriter writer(line);
    writer.beginObject().member("file", fileName).member("ok", true);
    if (checked.attributes)
        writer.key("attributes").raw(*checked.attributes);
    if (checked.contentState)
        writer.key("contentState")
            .raw(*checked.contentState)
            .member("contentStateHash", hexHash(checked.contentStateHash).text());
    writer.key("warnings").beginArray();
    for (const auto& warning : checked.warnings)
        writer.string(warning);
    writer.endArray().endObject();
    return {true, std::move(line), !checked.warnings.empty()};
}

} // namespace tessary::host::check
