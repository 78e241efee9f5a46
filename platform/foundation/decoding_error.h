#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::foundation {

// The JSON decoder's error, in the platform's four kinds. `codingPath` names the members from the top
// of the decoded document down to the failing one (the missing key last for keyNotFound); callers
// rely on the kind and the path, not on the wording of `debugDescription`.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::vector<std::string> codingPath, std::string debugDescription);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] const std::vector<std::string>& codingPath() const { return codingPath_; }
    [[nodiscard]] const std::string& debugDescription() const { return debugDescription_; }

    // A copy with `prefix` put before the coding path, for an error raised inside a nested document.
    [[nodiscard]] DecodingError prefixed(const std::vector<std::string>& prefix) const;

private:
    Kind kind_;
    std::vector<std::string> codingPath_;
    std::string debugDescription_;
};

[[nodiscard]] std::string_view kindName(DecodingError::Kind kind);

} // namespace tessary::foundation
