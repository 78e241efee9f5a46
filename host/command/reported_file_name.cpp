#include "host/command/reported_file_name.h"

#include <cstdio>
#include <simdjson.h>

namespace tessary::host::command {

std::string reportedFileName(std::string_view path) {
    if (simdjson::validate_utf8(path.data(), path.size()))
        return std::string(path);
    std::string name;
    for (std::size_t i = 0; i < path.size();) {
        const auto lead = static_cast<unsigned char>(path[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xe0) == 0xc0 ? 2
                                   : (lead & 0xf0) == 0xe0 ? 3
                                   : (lead & 0xf8) == 0xf0 ? 4
                                                           : 0;
        if (length > 0 && i + length <= path.size() && simdjson::validate_utf8(path.data() + i, length)) {
            name.append(path.substr(i, length));
            i += length;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x{%x}", static_cast<unsigned>(lead));
        name += escape;
        ++i;
    }
    return name;
}

} // namespace tessary::host::command
