#include "host/input/input_kind.h"

#include "host/input/push_payload.h"

namespace tessary::host::input {
namespace {

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

std::vector<TimelineLine> timelineLines(std::string_view bytes) {
    std::vector<TimelineLine> lines;
    std::size_t number = 0;
    while (!bytes.empty()) {
        ++number;
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!blank(line))
            lines.push_back({number, line});
    }
    return lines;
}

InputKind inputKind(std::string_view bytes, foundation::JsonParser& parser) {
    // A first line that is a whole push payload with more lines after it starts a timeline; telling so
    // spares parsing a long timeline whole only to find it is not one document.
    const std::size_t firstEnd = bytes.find('\n');
    if (firstEnd != std::string_view::npos && !blank(bytes.substr(firstEnd + 1))) {
        try {
            if (isPushPayload(parser.parse(bytes.substr(0, firstEnd))))
                return InputKind::timeline;
        } catch (const foundation::DecodingError&) {
        }
    }
    try {
        return isPushPayload(parser.parse(bytes)) ? InputKind::pushPayload : InputKind::activityFile;
    } catch (const foundation::DecodingError&) {
        // Not one document: a timeline when one of its lines is a push payload.
        for (const TimelineLine& line : timelineLines(bytes)) {
            try {
                if (isPushPayload(parser.parse(line.bytes)))
                    return InputKind::timeline;
            } catch (const foundation::DecodingError&) {
            }
        }
        throw;
    }
}

} // namespace tessary::host::input
