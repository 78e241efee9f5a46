#include "host/check/member_warnings.h"

#include "platform/foundation/json_decoder.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace tessary::host::check {
namespace {

// Unknown members reported per object; more are summed up in one last warning.
constexpr std::size_t maxUnknownMemberWarnings = 16;

// Levenshtein distance, ignoring ASCII case.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1]))
                              == std::tolower(static_cast<unsigned char>(b[j - 1]));
            const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

// The index of `name` among `keys`, or keys.size(). Members usually come in the order of the keys, so
// the key at `likely` is tried first.
std::size_t indexOf(std::string_view name, std::span<const std::string_view> keys, std::size_t likely) {
    if (likely < keys.size() && foundation::sameMemberName(name, keys[likely]))
        return likely;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (foundation::sameMemberName(name, keys[i]))
            return i;
    return keys.size();
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::string_view nearestKey(std::string_view name, std::span<const std::string_view> keys) {
    std::string_view nearest = keys.front();
    std::size_t best = editDistance(name, nearest);
    for (const std::string_view key : keys.subspan(1)) {
        const std::size_t distance = editDistance(name, key);
        if (distance < best) {
            best = distance;
            nearest = key;
        }
    }
    return nearest;
}

std::uint64_t memberWarnings(simdjson::dom::object object, std::span<const std::string_view> keys,
                             std::string_view where, std::vector<std::string>& warnings) {
    // One pass settles the usual case, every name known and used once, without building anything.
    std::uint64_t present = 0;
    bool plain = keys.size() <= 64;
    std::size_t next = 0;
    for (auto it = object.begin(); plain && it != object.end(); ++it) {
        const std::size_t key = indexOf(it.key(), keys, next);
        if (key == keys.size())
            plain = false;
        else if (const auto bit = std::uint64_t{1} << key; present & bit)
            plain = false;
        else
            present |= bit;
        next = key + 1;
    }
    if (plain)
        return present;
    present = 0;

    const std::string prefix = where.empty() ? std::string() : std::string(where) + ": ";
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::size_t> counts;
    for (const auto field : object)
        if (counts[field.key]++ == 0)
            names.push_back(field.key);

    std::size_t unknown = 0;
    for (const std::string_view name : names) {
        if (const std::size_t count = counts[name]; count > 1)
            warnings.push_back(prefix + "member " + quoted(name) + " appears " + std::to_string(count)
                               + " times; only the first counts");
        if (const auto key = std::ranges::find(keys, name); key != keys.end()) {
            if (key - keys.begin() < 64)
                present |= std::uint64_t{1} << (key - keys.begin());
            continue;
        }
        if (++unknown <= maxUnknownMemberWarnings)
            warnings.push_back(prefix + "unknown member " + quoted(name) + " is ignored; nearest key is "
                               + quoted(nearestKey(name, keys)));
    }
    if (unknown > maxUnknownMemberWarnings)
        warnings.push_back(prefix + std::to_string(unknown - maxUnknownMemberWarnings)
                           + " more unknown members are ignored");
    return present;
}

} // namespace tessary::host::check
