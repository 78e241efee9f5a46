#pragma once

#include "platform/foundation/decoding_error.h"
#include "platform/foundation/json_writer.h"

namespace tessary::host::input {

// {"kind": "keyNotFound", "codingPath": ["contentState", "stopTitle"], "debugDescription": "..."}
void writeJson(foundation::JsonWriter& writer, const foundation::DecodingError& error);

} // namespace tessary::host::input
