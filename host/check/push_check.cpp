#include "host/check/push_check.h"

#include "host/check/activity_check.h"
#include "host/check/hex_hash.h"
#include "host/check/member_warnings.h"
#include "host/check/push_warnings.h"
#include "host/input/error_json.h"
#include "host/input/timeline.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tessary::host::check {
namespace {

using foundation::DecodingError;
using foundation::JsonWriter;
using lifecycle::EventKind;

// A member of "aps" that the payload lacks may be there under another spelling ("content_state",
// "staleDate"): the error then says so.
DecodingError withNearMiss(const DecodingError& error, simdjson::dom::element document) {
    const auto& path = error.codingPath();
    simdjson::dom::object aps;
    if (error.kind() != DecodingError::Kind::keyNotFound || path.size() != 2 || path[0] != "aps"
        || document["aps"].get_object().get(aps) != simdjson::SUCCESS)
        return error;
    for (const auto field : aps) {
        if (std::ranges::find(input::PushPayload::apsMemberNames, field.key)
                != input::PushPayload::apsMemberNames.end()
            || nearestKey(field.key, input::PushPayload::apsMemberNames) != path[1])
            continue;
        return DecodingError(error.kind(), path,
                             error.debugDescription() + " \"aps\" has \"" + std::string(field.key)
                                 + "\", which the platform does not read; the nearest key is \"" + path[1]
                                 + "\".");
    }
    return error;
}

void halfMemberWarnings(const std::optional<foundation::JsonDecoder>& half,
                        std::span<const std::string_view> keys, std::string_view where,
                        std::vector<std::string>& warnings) {
    if (half)
        memberWarnings(half->element().get_object().value_unsafe(), keys, where, warnings);
}

// Checks the payloads of one file in order, each as it is read: the phone's verdict on a push depends
// only on the pushes before it, so every line is written as soon as its payload is decoded.
class PushChecker {
public:
    PushChecker(std::string_view fileName, bool isTimeline, const input::ActivityType* given,
                foundation::JsonParser& parser)
        : fileName_(fileName), isTimeline_(isTimeline), type_(given), parser_(parser) {}

    // One payload's line, valid until the next call; lets TypeNotNamed through for a lone payload, for
    // which it is a usage error. Clears `ok` when the payload fails.
    std::string_view check(const input::TimelineLine& line, bool first, bool& ok);

private:
    void writeFailure(JsonWriter& writer, const DecodingError& error);
    void warn(const input::ReadPush& read, std::size_t size);

    std::string_view fileName_;
    bool isTimeline_;
    input::TimelineType type_;
    foundation::JsonParser& parser_;
    std::optional<lifecycle::PushOrder> order_; // once a timeline's start has decoded
    std::size_t startAttributesSize_ = 0;
    // Buffers kept from one payload to the next.
    std::string line_, attributes_, contentState_;
    std::vector<std::string> warnings_;
    std::vector<input::NamedDate> dates_;
};

void PushChecker::warn(const input::ReadPush& read, std::size_t size) {
    const input::PushPayload& payload = read.payload;
    const input::DecodedPush& push = read.push;
    dates_.clear();
    if (push.contentState)
        push.type->contentStateDates(*push.contentState, dates_);
    pushPayloadWarnings(payload, size, dates_, warnings_);
    if (payload.event == EventKind::start)
        halfMemberWarnings(payload.attributes, push.type->attributesKeys, "attributes", warnings_);
    halfMemberWarnings(payload.contentState, push.type->contentStateKeys, "content-state", warnings_);
    if (push.contentState)
        for (const auto& warning : push.type->contentStateWarnings(*push.contentState))
            warnings_.push_back("content-state: " + warning);
    if (push.contentState || push.attributes)
        activityDataSizeWarnings(push.attributes ? attributes_.size() : startAttributesSize_,
                                 contentState_.size(), warnings_);
}

void PushChecker::writeFailure(JsonWriter& writer, const DecodingError& error) {
    writer.member("ok", false).key("error");
    input::writeJson(writer, error);
    writer.endObject();
}

std::string_view PushChecker::check(const input::TimelineLine& line, bool first, bool& ok) {
    line_.clear();
    JsonWriter writer(line_);
    writer.beginObject().member("file", fileName_);
    if (isTimeline_)
        writer.member("line", static_cast<std::uint64_t>(line.number));
    simdjson::dom::element document;
    try {
        document = parser_.parse(line.bytes);
        const input::ReadPush read = readPush(document, isTimeline_ && first, type_);
        const input::DecodedPush& push = read.push;
        attributes_.clear();
        contentState_.clear();
        if (push.attributes) {
            JsonWriter half(attributes_);
            push.attributes->encode(half);
        }
        if (push.contentState) {
            JsonWriter half(contentState_);
            push.contentState->encode(half);
        }
        warnings_.clear();
        warn(read, line.bytes.size());

        std::optional<bool> applied;
        if (isTimeline_ && first && push.event.kind == EventKind::start) {
            order_.emplace(push.event);
            startAttributesSize_ = attributes_.size();
            applied = true;
        } else if (order_) {
            const auto ignored = order_->receive(push.event);
            applied = !ignored;
            if (ignored)
                warnings_.push_back("the phone ignores this "
                                    + std::string(lifecycle::eventName(push.event.kind)) + ": "
                                    + std::string(lifecycle::reasonText(*ignored)));
        }

        writer.member("ok", true)
            .member("event", lifecycle::eventName(push.event.kind))
            .member("timestamp", push.event.timestamp.unixTime())
            .member("attributesType", push.type->typeName);
        if (push.attributes)
            writer.key("attributes").raw(attributes_);
        if (push.contentState)
            writer.key("contentState")
                .raw(contentState_)
                .member("contentStateHash", hexHash(hashValue(*push.contentState)).text());
        if (applied)
            writer.member("applied", *applied);
        writer.key("warnings").beginArray();
        for (const auto& warning : warnings_)
            writer.string(warning);
        writer.endArray().endObject();
        return line_;
    } catch (const input::TypeNotNamed& error) {
        if (!isTimeline_)
            throw;
        writeFailure(writer, error);
    } catch (const DecodingError& error) {
        writeFailure(writer, withNearMiss(error, document));
    } catch (const foundation::EncodingError& error) {
        writeFailure(writer, DecodingError(DecodingError::Kind::dataCorrupted, {}, error.what()));
    }
    ok = false;
    return line_;
}

} // namespace

CheckedPushes checkPushes(std::string_view fileName, std::string_view bytes, input::InputKind kind,
                          const input::ActivityType* given, foundation::JsonParser& parser,
                          const LineSink& sink) {
    const bool isTimeline = kind == input::InputKind::timeline;
    const std::vector<input::TimelineLine> lines =
        isTimeline ? input::timelineLines(bytes) : std::vector<input::TimelineLine>{{1, bytes}};
    CheckedPushes checked{.ok = true, .lines = lines.size()};
    PushChecker checker(fileName, isTimeline, given, parser);
    try {
        for (std::size_t i = 0; i < lines.size(); ++i)
            sink(checker.check(lines[i], i == 0, checked.ok));
    } catch (const input::TypeNotNamed&) {
        return {.needsType = true}; // a lone update or end: the command line has to name its type
    }
    return checked;
}

CheckedPushes checkInput(std::string_view fileName, std::string_view bytes, const input::ActivityType* given,
                         foundation::JsonParser& parser, const LineSink& sink,
                         const PresentationCheck& presentations) {
    input::InputKind kind = input::InputKind::activityFile;
    try {
        kind = input::inputKind(bytes, parser);
    } catch (const DecodingError&) {
        // Not JSON: reported as an activity file's parse error.
    }
    if (kind != input::InputKind::activityFile)
        return checkPushes(fileName, bytes, kind, given, parser, sink);
    const CheckedFile checked = checkActivityFile(fileName, bytes, parser, presentations);
    sink(checked.line);
    return {.ok = checked.ok, .lines = 1};
}

} // namespace tessary::host::check
