#pragma once

#include <cstdint>
#include <simdjson.h>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::check {

// The known key nearest to `name` by edit distance, ignoring ASCII case; ties go to the first.
// `keys` must not be empty.
[[nodiscard]] std::string_view nearestKey(std::string_view name, std::span<const std::string_view> keys);

// Warnings on the member names of one object: a name used twice (the first counts) and a name not
// among `keys`, with the nearest known key; past 16 unknown names the rest are summed up in one
// warning. `where` names the object at the start of each warning ("aps: ..."); empty for the top.
// Returns which of the first 64 keys the object holds: bit i for keys[i].
std::uint64_t memberWarnings(simdjson::dom::object object, std::span<const std::string_view> keys,
                             std::string_view where, std::vector<std::string>& warnings);

} // namespace tessary::host::check
