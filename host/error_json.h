#pragma once

#include "platform/decoding_error.h"
#include "platform/json_writer.h"

namespace tessary::host {

// {"kind": "keyNotFound", "codingPath": ["contentState", "stopTitle"], "debugDescription": "..."}
void writeJson(platform::JsonWriter& writer, const platform::DecodingError& error);

} // namespace tessary::host
