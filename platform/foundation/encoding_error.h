#pragma once

#include <stdexcept>
#include <string>

namespace tessary::foundation {

// The JSON encoder's error: a value that JSON cannot carry (a non-finite number, a string that is not
// valid UTF-8). The first failing write stops the encoding.
class EncodingError : public std::runtime_error {
public:
    explicit EncodingError(const std::string& debugDescription) : std::runtime_error(debugDescription) {}
    [[nodiscard]] std::string debugDescription() const { return what(); }
};

} // namespace tessary::foundation
