#include "host/check/push_check.h"

#include "host/check/activity_check.h"
#include "host/check/hex_hash.h"
#include "host/check/member_warnings.h"
#include "host/check/push_warnings.h"
#include "host/input/error_json.h"
#include "host/input/input_reader.h"
#include "host/input/timeline.h"
#include "host/lifecycle/dropped_push.h"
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

// Checks the payloads of one file in order, each as it is read: the phone's verdict on a push depends
// only on the pushes before it, so every line is written as soon as its payload is decoded.
class PushChecker {
public:
    PushChecker(std::string_view fileName, bool isTimeline, const input::ActivityType* given,
                foundation::JsonParser& parser)
        : fileName_(fileName), isTimeline_(isTimeline), type_(given), parser_(parser) {
        // Every line names the file alike: its name is escaped once. A name JSON cannot carry is left to
        // each line, which fails on it as it writes it.
        try {
            JsonWriter writer(quotedFileName_);
            writer.string(fileName_);
        } catch (const foundation::EncodingError&) {
            quotedFileName_.clear();
        }
    }

    // One payload's line, valid until the next call; lets TypeNotNamed through for a lone payload, for
    // which it is a usage error. Clears `ok` when the payload fails; sets `warned` when it has warnings.
    // `padded`: the line's bytes are followed by simdjson::SIMDJSON_PADDING readable bytes.
    std::string_view check(const input::TimelineLine& line, bool first, bool padded, bool& ok, bool& warned);

private:
    void writeFailure(JsonWriter& writer, const DecodingError& error);

    std::string_view fileName_;
    std::string quotedFileName_; // fileName_ as a JSON string, or empty when it cannot be one
    bool isTimeline_;
    input::TimelineType type_;
    foundation::JsonParser& parser_;
    std::optional<lifecycle::PushOrder> order_; // once a timeline's start has decoded and reached the phone
    bool startDropped_ = false;                 // a timeline's start decoded, and the phone dropped it
    std::size_t startAttributesSize_ = 0;
    // Buffers kept from one payload to the next.
    std::string line_, attributes_, contentState_;
    std::vector<std::string> warnings_;
};

void PushChecker::writeFailure(JsonWriter& writer, const DecodingError& error) {
    writer.member("ok", false).key("error");
    input::writeJson(writer, error);
    writer.endObject();
}

std::string_view PushChecker::check(const input::TimelineLine& line, bool first, bool padded, bool& ok,
                                    bool& warned) {
    line_.clear();
    JsonWriter writer(line_);
    writer.beginObject().key("file");
    if (quotedFileName_.empty())
        writer.string(fileName_);
    else
        writer.raw(quotedFileName_);
    if (isTimeline_)
        writer.member("line", static_cast<std::uint64_t>(line.number));
    simdjson::dom::element document;
    try {
        document = padded ? parser_.parsePadded(line.bytes) : parser_.parse(line.bytes);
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
        readPushWarnings(read, line.bytes.size(), push.attributes ? attributes_.size() : startAttributesSize_,
                         contentState_.size(), warnings_);

        std::optional<bool> applied;
        const std::string event(lifecycle::eventName(push.event.kind));
        const auto dropped = lifecycle::droppedBecause(push.event, {.payloadBytes = line.bytes.size(),
                                                                    .hasAlert = read.payload.hasAlert,
                                                                    .arrivedAt = push.event.timestamp});
        const bool startsTimeline = isTimeline_ && first && push.event.kind == EventKind::start;
        if (startsTimeline)
            startAttributesSize_ = attributes_.size();
        if (isTimeline_ && dropped && (startsTimeline || order_ || startDropped_)) {
            applied = false;
            warnings_.push_back((*dropped == lifecycle::DroppedBecause::tooLarge
                                     ? "the phone never receives this "
                                     : "the phone drops this ")
                                + event + ": " + std::string(lifecycle::reasonText(*dropped)));
            startDropped_ = startDropped_ || startsTimeline;
        } else if (startsTimeline) {
            order_.emplace(push.event);
            applied = true;
        } else if (startDropped_) {
            applied = false;
            warnings_.push_back("the phone ignores this " + event
                                + ": the activity never started, as the phone dropped its start");
        } else if (order_) {
            const auto ignored = order_->receive(push.event);
            applied = !ignored;
            if (ignored)
                warnings_.push_back("the phone ignores this " + event + ": "
                                    + std::string(lifecycle::reasonText(*ignored)));
        }
        warned = warned || !warnings_.empty();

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

CheckedPushes checkPushes(std::string_view fileName, input::InputReader& reader, input::InputKind kind,
                          const input::ActivityType* given, foundation::JsonParser& parser,
                          const LineSink& sink) {
    const bool isTimeline = kind == input::InputKind::timeline;
    CheckedPushes checked{.ok = true};
    PushChecker checker(fileName, isTimeline, given, parser);
    try {
        if (!isTimeline) {
            const std::string_view whole = reader.whole();
            sink(checker.check({1, whole}, true, reader.padded(whole), checked.ok, checked.warned));
            checked.lines = 1;
            return checked;
        }
        for (auto line = reader.nextLine(); line; line = reader.nextLine()) {
            sink(checker.check(*line, checked.lines == 0, reader.padded(line->bytes), checked.ok,
                               checked.warned));
            ++checked.lines;
        }
    } catch (const input::TypeNotNamed&) {
        return {.needsType = true}; // a lone update or end: the command line has to name its type
    }
    return checked;
}

CheckedPushes checkPushes(std::string_view fileName, std::string_view bytes, input::InputKind kind,
                          const input::ActivityType* given, foundation::JsonParser& parser,
                          const LineSink& sink) {
    input::InputReader reader(bytes);
    return checkPushes(fileName, reader, kind, given, parser, sink);
}

CheckedPushes checkInput(std::string_view fileName, input::InputReader& reader,
                         const input::ActivityType* given, foundation::JsonParser& parser,
                         const LineSink& sink, const PresentationCheck& presentations) {
    input::InputKind kind = input::InputKind::activityFile;
    try {
        kind = reader.kind(parser);
    } catch (const DecodingError&) {
        // Not JSON: reported as an activity file's parse error.
    }
    if (kind != input::InputKind::activityFile)
        return checkPushes(fileName, reader, kind, given, parser, sink);
    const CheckedFile checked = checkActivityFile(fileName, reader.whole(), parser, presentations);
    sink(checked.line);
    return {.ok = checked.ok, .lines = 1, .warned = checked.warned};
}

CheckedPushes checkInput(std::string_view fileName, std::string_view bytes, const input::ActivityType* given,
                         foundation::JsonParser& parser, const LineSink& sink,
                         const PresentationCheck& presentations) {
    input::InputReader reader(bytes);
    return checkInput(fileName, reader, given, parser, sink, presentations);
}

} // namespace tessary::host::check
