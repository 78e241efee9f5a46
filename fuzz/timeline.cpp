// Arbitrary bytes as a timeline: `check` reports every line that holds anything once, as one JSON
// object with "line" and "ok"; the reader keeps a verdict per line; and whenever the first line is a
// start that decodes, the activity's life is whole: its segments follow one another from the start to
// the dismissal and agree with what is shown at each of their moments.
#include "host/input/timeline.h"

#include "host/check/push_check.h"
#include "host/input/activity_types.h"
#include "host/input/input_kind.h"
#include "platform/foundation/json_document.h"

#include <cstdint>
#include <cstdlib>
#include <simdjson.h>
#include <string_view>

using namespace tessary;

namespace {

foundation::JsonParser& parser() {
    static foundation::JsonParser instance;
    return instance;
}

void checkReports(std::string_view bytes, std::size_t lineCount, const host::input::ActivityType* given) {
    static simdjson::dom::parser reportParser;
    bool allOk = true;
    std::size_t reports = 0;
    const auto checked = host::check::checkPushes(
        "fuzz", bytes, host::input::InputKind::timeline, given, parser(), [&](std::string_view line) {
            ++reports;
            const std::string copy(line);
            simdjson::dom::object report;
            bool ok = false;
            std::uint64_t number = 0;
            if (line.find('\n') != std::string_view::npos || reportParser.parse(copy).get_object().get(report)
                || report["ok"].get_bool().get(ok) || report["line"].get_uint64().get(number))
                std::abort();
            allOk = allOk && ok;
        });
    if (checked.needsType || checked.lines != lineCount)
        std::abort();
    if (reports != lineCount || allOk != checked.ok)
        std::abort();
}

void checkLife(const std::vector<host::input::TimelineEntry>& entries) {
    for (const auto& entry : entries)
        if (entry.push.has_value() == entry.error.has_value())
            std::abort();
    const auto life = host::input::lifeOf(entries);
    if (!life)
        return;
    const auto segments = life->life.segments();
    if (segments.empty() || segments.front().from != life->life.startedAt() || segments.back().until)
        std::abort();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i + 1 < segments.size() && segments[i].until != segments[i + 1].from)
            std::abort();
        const auto shown = life->life.at(segments[i].from);
        if (!(shown == segments[i].shown))
            std::abort();
        if (shown.content && *shown.content >= life->entryOf.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = host::input::timelineLines(bytes);
    // As the file's own start names the type, and with every type given for pushes no start names.
    checkReports(bytes, lines.size(), nullptr);
    for (const host::input::ActivityType* type : host::input::activityTypes()) {
        checkReports(bytes, lines.size(), type);
        checkLife(host::input::readTimeline(lines, type, true, parser()));
    }
    return 0;
}
