#include "host/push_check.h"

#include "host/check_command.h"
#include "host/error_json.h"
#include "host/member_warnings.h"
#include "host/push_warnings.h"
#include "host/timeline.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tessary::host {
namespace {

using foundation::DecodingError;
using foundation::JsonWriter;
using lifecycle::EventKind;

std::string hexHash(std::uint64_t hash) {
    std::array<char, 17> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%016llx", static_cast<unsigned long long>(hash));
    return buffer.data();
}

// One payload's report, gathered while its document is parsed and written once the whole timeline
// has been read (the phone's verdict on a push depends on the pushes around it).
struct Report {
    std::optional<std::size_t> line;
    std::optional<DecodingError> error;
    EventKind event = EventKind::update;
    double timestampSince1970 = 0;
    std::string_view attributesType;
    std::string attributes;   // encoded; empty when the payload has none
    std::string contentState; // likewise
    std::uint64_t contentStateHash = 0;
    std::optional<bool> applied;
    std::vector<std::string> warnings;
};

void halfMemberWarnings(const std::optional<foundation::JsonDecoder>& half,
                        std::span<const std::string_view> keys, std::string_view where,
                        std::vector<std::string>& warnings) {
    if (half)
        memberWarnings(half->element().get_object().value_unsafe(), keys, where, warnings);
}

// A member of "aps" that the payload lacks may be there under another spelling ("content_state",
// "staleDate"): the error then says so.
DecodingError withNearMiss(const DecodingError& error, simdjson::dom::element document) {
    const auto& path = error.codingPath();
    simdjson::dom::object aps;
    if (error.kind() != DecodingError::Kind::keyNotFound || path.size() != 2 || path[0] != "aps"
        || document["aps"].get_object().get(aps) != simdjson::SUCCESS)
        return error;
    for (const auto field : aps) {
        if (std::ranges::find(PushPayload::apsMemberNames, field.key) != PushPayload::apsMemberNames.end()
            || nearestKey(field.key, PushPayload::apsMemberNames) != path[1])
            continue;
        return DecodingError(error.kind(), path,
                             error.debugDescription() + " \"aps\" has \"" + std::string(field.key)
                                 + "\", which the platform does not read; the nearest key is \"" + path[1]
                                 + "\".");
    }
    return error;
}

// Reads one payload into its report; returns its push, or none when it failed. Lets TypeNotNamed
// through for a lone payload, for which it is a usage error.
std::optional<DecodedPush> check(std::string_view bytes, bool isTimeline, bool firstOfTimeline,
                                 TimelineType& type, std::size_t startAttributesSize,
                                 foundation::JsonParser& parser, Report& report) {
    simdjson::dom::element document;
    try {
        document = parser.parse(bytes);
        ReadPush read = readPush(document, firstOfTimeline, type);
        const PushPayload& payload = read.payload;
        const DecodedPush& push = read.push;
        report.event = payload.event;
        report.timestampSince1970 = payload.timestamp.unixTime();
        report.attributesType = push.type->typeName;
        if (push.attributes)
            report.attributes = push.attributes->json();
        if (push.contentState) {
            report.contentState = push.contentState->json();
            report.contentStateHash = hashValue(*push.contentState);
        }

        auto& warnings = report.warnings;
        std::vector<NamedDate> dates;
        if (push.contentState)
            for (const auto& [key, date] : push.type->contentStateDates(*push.contentState))
                dates.push_back({key, date});
        pushPayloadWarnings(payload, bytes.size(), dates, warnings);
        if (payload.event == EventKind::start)
            halfMemberWarnings(payload.attributes, push.type->attributesKeys, "attributes", warnings);
        halfMemberWarnings(payload.contentState, push.type->contentStateKeys, "content-state", warnings);
        if (push.contentState)
            for (const auto& warning : push.type->contentStateWarnings(*push.contentState))
                warnings.push_back("content-state: " + warning);
        const std::size_t attributesSize = push.attributes ? report.attributes.size() : startAttributesSize;
        if (push.contentState || push.attributes)
            activityDataSizeWarnings(attributesSize, report.contentState.size(), warnings);
        return std::move(read.push);
    } catch (const TypeNotNamed& error) {
        if (!isTimeline)
            throw;
        report.error = error;
    } catch (const DecodingError& error) {
        report.error = withNearMiss(error, document);
    } catch (const foundation::EncodingError& error) {
        report.error = DecodingError(DecodingError::Kind::dataCorrupted, {}, error.what());
    }
    return std::nullopt;
}

std::string reportLine(std::string_view fileName, const Report& report) {
    std::string line;
    JsonWriter writer(line);
    writer.beginObject().member("file", fileName);
    if (report.line)
        writer.member("line", static_cast<std::uint64_t>(*report.line));
    writer.member("ok", !report.error);
    if (report.error) {
        writer.key("error");
        writeJson(writer, *report.error);
        writer.endObject();
        return line;
    }
    writer.member("event", lifecycle::eventName(report.event))
        .member("timestamp", report.timestampSince1970)
        .member("attributesType", report.attributesType);
    if (!report.attributes.empty())
        writer.key("attributes").raw(report.attributes);
    if (!report.contentState.empty())
        writer.key("contentState")
            .raw(report.contentState)
            .member("contentStateHash", hexHash(report.contentStateHash));
    if (report.applied)
        writer.member("applied", *report.applied);
    writer.key("warnings").beginArray();
    for (const auto& warning : report.warnings)
        writer.string(warning);
    writer.endArray().endObject();
    return line;
}

} // namespace

CheckedPushes checkPushes(std::string_view fileName, std::string_view bytes, InputKind kind,
                          const ActivityType* given, foundation::JsonParser& parser) {
    const bool isTimeline = kind == InputKind::timeline;
    const std::vector<TimelineLine> lines =
        isTimeline ? timelineLines(bytes) : std::vector<TimelineLine>{{1, bytes}};

    std::vector<Report> reports(lines.size());
    std::vector<TimelineEntry> entries(lines.size());
    TimelineType type(given);
    std::size_t startAttributesSize = 0;
    CheckedPushes checked;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isTimeline)
            reports[i].line = lines[i].number;
        entries[i].line = lines[i].number;
        try {
            entries[i].push = check(lines[i].bytes, isTimeline, isTimeline && i == 0, type,
                                    startAttributesSize, parser, reports[i]);
        } catch (const TypeNotNamed&) {
            checked.needsType = true; // a lone update or end: the command line has to name its type
            return checked;
        }
        if (!entries[i].push)
            entries[i].error = reports[i].error;
        else if (i == 0 && entries[i].push->attributes)
            startAttributesSize = reports[i].attributes.size();
    }

    if (isTimeline)
        if (const auto life = lifeOf(entries))
            for (std::size_t event = 0; event < life->entryOf.size(); ++event) {
                Report& report = reports[life->entryOf[event]];
                const auto ignored = life->life.ignored(event);
                report.applied = !ignored;
                if (ignored)
                    report.warnings.push_back("the phone ignores this "
                                              + std::string(lifecycle::eventName(report.event)) + ": "
                                              + std::string(lifecycle::reasonText(*ignored)));
            }

    checked.ok = true;
    checked.lines.reserve(reports.size());
    for (const Report& report : reports) {
        checked.ok = checked.ok && !report.error;
        checked.lines.push_back(reportLine(fileName, report));
    }
    return checked;
}

CheckedPushes checkInput(std::string_view fileName, std::string_view bytes, const ActivityType* given,
                         foundation::JsonParser& parser) {
    InputKind kind = InputKind::activityFile;
    try {
        kind = inputKind(bytes, parser);
    } catch (const DecodingError&) {
        // Not JSON: reported as an activity file's parse error.
    }
    if (kind != InputKind::activityFile)
        return checkPushes(fileName, bytes, kind, given, parser);
    CheckedFile checked = checkActivityFile(fileName, bytes, parser);
    return {.ok = checked.ok, .lines = {std::move(checked.line)}};
}

} // namespace tessary::host
