#include "host/phone_page/page_environment.h"

#include <algorithm>
#include <array>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tessary::host::phone_page {
namespace {

namespace display = render::display;

constexpr std::array members{"device", "appearance", "luminanceReduced", "textSize", "layoutDirection"};

std::string deviceName(display::DeviceClass device) {
    return std::string(display::device(device).name);
}

// The values `member` takes, for a refusal.
std::string valuesOf(std::string_view member) {
    std::vector<std::string> names;
    if (member == "device") {
        for (const auto& device : display::devices)
            names.emplace_back(device.name);
    } else if (member == "appearance") {
        names = {"light", "dark"};
    } else if (member == "luminanceReduced") {
        names = {"true", "false"};
    } else if (member == "textSize") {
        for (const auto category : display::allContentSizeCategories)
            names.emplace_back(display::contentSizeCategoryName(category));
    } else {
        names = {"leftToRight", "rightToLeft"};
    }
    std::string all;
    for (const auto& name : names)
        all += (all.empty() ? "" : ", ") + name;
    return all;
}

// `text` as a refusal quotes it: as it is when it is plain printable ASCII, else described, so that a
// refusal stays text whatever the query held.
std::string quoted(std::string_view text) {
    const bool plain =
        text.size() <= 64 && std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7f; });
    return plain ? "\"" + std::string(text) + "\"" : std::string("a text that is not plain");
}

[[noreturn]] void refuse(std::string_view member, std::string_view value) {
    throw std::invalid_argument(std::string(member) + " " + quoted(value) + ": " + std::string(member)
                                + " takes " + valuesOf(member));
}

template <class T> T named(std::string_view member, std::string_view value, std::optional<T> found) {
    if (!found)
        refuse(member, value);
    return *found;
}

} // namespace

display::DisplayEnvironment environmentFromQuery(std::string_view query,
                                                 const display::DisplayEnvironment& base) {
    evkeyvalq pairs{};
    const std::string text(query);
    if (evhttp_parse_query_str(text.c_str(), &pairs) != 0) {
        evhttp_clear_headers(&pairs);
        throw std::invalid_argument("the query is not a list of name=value pairs");
    }
    const std::unique_ptr<evkeyvalq, void (*)(evkeyvalq*)> cleared(&pairs, evhttp_clear_headers);
    display::DisplayEnvironment environment = base;
    std::vector<std::string_view> seen;
    for (const evkeyval* pair = pairs.tqh_first; pair; pair = pair->next.tqe_next) {
        const std::string_view member = pair->key, value = pair->value;
        if (std::ranges::find(members, member) == members.end()) {
            std::string known;
            for (const std::string_view each : members)
                known += (known.empty() ? "" : ", ") + std::string(each);
            throw std::invalid_argument("unknown member " + quoted(member) + "; the members are " + known);
        }
        if (std::ranges::find(seen, member) != seen.end())
            throw std::invalid_argument(std::string(member) + " is given twice");
        seen.push_back(member);
        if (member == "device")
            environment.device = named(member, value, display::deviceClassNamed(value));
        else if (member == "appearance")
            environment.appearance = named(member, value, display::appearanceNamed(value));
        else if (member == "luminanceReduced")
            environment.luminanceReduced = named(member, value,
                                                 value == "true"    ? std::optional(true)
                                                 : value == "false" ? std::optional(false)
                                                                    : std::nullopt);
        else if (member == "textSize")
            environment.textSize = named(member, value, display::contentSizeCategoryNamed(value));
        else
            environment.layoutDirection = named(member, value, display::layoutDirectionNamed(value));
    }
    return environment;
}

void writeEnvironment(foundation::JsonWriter& writer, const display::DisplayEnvironment& environment) {
    writer.beginObject()
        .member("device", deviceName(environment.device))
        .member("appearance", display::appearanceName(environment.appearance))
        .member("luminanceReduced", environment.luminanceReduced)
        .member("textSize", display::contentSizeCategoryName(environment.textSize))
        .member("layoutDirection", display::layoutDirectionName(environment.layoutDirection))
        .endObject();
}

std::string environmentKey(const display::DisplayEnvironment& environment) {
    return deviceName(environment.device) + "/" + std::string(display::appearanceName(environment.appearance))
           + (environment.luminanceReduced ? "/alwaysOn/" : "/")
           + std::string(display::contentSizeCategoryName(environment.textSize)) + "/"
           + std::string(display::layoutDirectionName(environment.layoutDirection));
}

} // namespace tessary::host::phone_page
