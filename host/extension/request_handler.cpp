#include "host/extension/request_handler.h"

#include "entry/extension_intents.h"
#include "host/input/activity_views.h"
#include "host/input/error_json.h"
#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <vector>

namespace tessary::host::extension {

using activity::Presentation;
using foundation::CodingPathLink;
using foundation::DecodingError;
using foundation::JsonDecoder;
using foundation::JsonWriter;

namespace {

DecodingError corrupted(std::vector<std::string> path, std::string description) {
    return DecodingError(DecodingError::Kind::dataCorrupted, std::move(path), std::move(description));
}

// The text of a value as the document writes it, up to the next token.
bool rawText(simdjson::ondemand::value& value, std::string_view& text) {
    simdjson::ondemand::json_type type;
    if (value.type().get(type))
        return false;
    if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array array;
        return value.get_array().get(array) == simdjson::SUCCESS
               && array.raw_json().get(text) == simdjson::SUCCESS;
    }
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object object;
        return value.get_object().get(object) == simdjson::SUCCESS
               && object.raw_json().get(text) == simdjson::SUCCESS;
    }
    text = value.raw_json_token();
    return true;
}

// The request's id as the request writes it, or null when the request has none. The text is taken
// from the line itself, so that a number that no double holds (123456789012345678901234567890) or a
// decimal written in its own way (1.50) comes back as it was sent. `request` is the line parsed.
std::string idJson(simdjson::ondemand::parser& parser, std::string_view line,
                   simdjson::dom::element request) {
    simdjson::dom::object parsed;
    if (request.get_object().get(parsed) || parsed["id"].error())
        return "null";
    if (line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    // The line is valid JSON (it parsed), so the iteration below finds the member the DOM found: the
    // first one named "id".
    const simdjson::padded_string padded(line);
    auto document = parser.iterate(padded);
    simdjson::ondemand::object object;
    if (document.get_object().get(object) == simdjson::SUCCESS) {
        for (auto field : object) {
            std::string_view key;
            simdjson::ondemand::value value;
            std::string_view text;
            if (field.unescaped_key().get(key) || field.value().get(value))
                break;
            if (key != "id")
                continue;
            if (!rawText(value, text))
                break;
            while (
                !text.empty()
                && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
                text.remove_suffix(1);
            return std::string(text);
        }
    }
    return simdjson::minify(parsed["id"].value_unsafe());
}

std::string errorAnswer(std::string_view id, const DecodingError& error) {
    std::string out;
    JsonWriter writer(out);
    writer.beginObject().key("id").raw(id).key("error");
    input::writeJson(writer, error);
    writer.endObject();
    return out;
}

// The presentations asked for: one by name, or all of them in order.
std::vector<Presentation> requestedPresentations(const JsonDecoder::Keyed& request) {
    if (!request.contains("presentation"))
        return {activity::allPresentations.begin(), activity::allPresentations.end()};
    const auto name = request.decodeText("presentation");
    if (name.utf8() == "all")
        return {activity::allPresentations.begin(), activity::allPresentations.end()};
    if (auto presentation = activity::presentationNamed(name.utf8()))
        return {*presentation};
    throw corrupted({"presentation"}, "Unknown presentation \"" + std::string(name.utf8()) + "\".");
}

} // namespace

RequestHandler::RequestHandler(activity::TupleWidget bundle, Clock clock)
    : bundle_(std::move(bundle)), clock_(std::move(clock)) {
}

std::string RequestHandler::overlongAnswer() {
    return errorAnswer("null", corrupted({}, "The request is longer than " + std::to_string(maxRequestLength)
                                                 + " bytes and was skipped."));
}

std::string RequestHandler::answer(std::string_view line) {
    std::string id = "null";
    try {
        const simdjson::dom::element request = parser_.parse(line);
        id = idJson(idParser_, line, request);
        std::string out;
        JsonWriter writer(out);
        writer.beginObject().key("id").raw(id);
        if (request.is_object() && request["runIntent"].error() == simdjson::SUCCESS)
            answerIntent(writer, request);
        else
            answerViews(writer, request);
        writer.endObject();
        return out;
    } catch (const DecodingError& error) {
        return errorAnswer(id, error);
    } catch (const std::exception& error) {
        return errorAnswer(id,
                           corrupted({}, std::string("The request could not be answered: ") + error.what()));
    }
}

void RequestHandler::answerIntent(JsonWriter& writer, simdjson::dom::element request) {
    const auto keyed = JsonDecoder(request, nullptr).keyed();
    const auto typeName = keyed.decodeText("runIntent");
    if (!entry::performIntent(typeName.utf8()))
        throw corrupted({"runIntent"}, "Unknown intent \"" + std::string(typeName.utf8()) + "\".");
    writer.key("result").beginObject().endObject();
}

void RequestHandler::answerViews(JsonWriter& writer, simdjson::dom::element request) {
    const auto activity = input::ActivityFile::read(request);
    const auto keyed = JsonDecoder(request, nullptr).keyed();
    const foundation::Date now = keyed.decodeDateIfPresent("now").value_or(clock_());
    const auto views = decodeActivityViews(bundle_, activity, now);
    const auto presentations = requestedPresentations(keyed);
    writer.key("views");
    input::writeViewsJson(writer, views, presentations, now);
}

} // namespace tessary::host::extension
