#include "host/error_json.h"

namespace tessary::host {

void writeJson(platform::JsonWriter& writer, const platform::DecodingError& error) {
    writer.beginObject().member("kind", platform::kindName(error.kind())).key("codingPath").beginArray();
    for (const auto& key : error.codingPath())
        writer.string(key);
    writer.endArray().member("debugDescription", error.debugDescription()).endObject();
}

} // namespace tessary::host
