#include "host/input/error_json.h"

namespace tessary::host::input {

void writeJson(foundation::JsonWriter& writer, const foundation::DecodingError& error) {
    writer.beginObject().member("kind", foundation::kindName(error.kind())).key("codingPath").beginArray();
    for (const auto& key : error.codingPath())
        writer.string(key);
    writer.endArray().member("debugDescription", error.debugDescription()).endObject();
}

} // namespace tessary::host::input
