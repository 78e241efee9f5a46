#include "platform/foundation/decoding_error.h"

namespace tessary::foundation {

DecodingError::DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription)
    : std::runtime_error(debugDescription), kind_(kind), codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)) {
}

DecodingError DecodingError::prefixed(const std::vector<std::string>& prefix) const {
    std::vector<std::string> path = prefix;
    path.insert(path.end(), codingPath_.begin(), codingPath_.end());
    return DecodingError(kind_, std::move(path), debugDescription_);
}

std::string_view kindName(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "dataCorrupted";
}

} // namespace tessary::foundation
