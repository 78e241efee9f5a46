#include "entry/tessary_live_activity_bundle.h"
#include "host/extension/request_handler.h"
#include "host/extension/request_loop.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <simdjson.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessary::host {
namespace {

const std::string recordingRequest =
    R"({"id":1,"now":787654651,"attributesType":"RecordingActivityAttributes",)"
    R"("attributes":{"noteName":"Lecture","noteID":"n1"},)"
    R"("contentState":{"phase":"recording","startedAt":787654321,"statusText":"Recording","stopTitle":"Stop"}})";

const std::string clockRequest =
    R"({"id":"clock","presentation":"compactTrailing","now":787654621,"attributesType":"ClockActivityAttributes",)"
    R"("attributes":{"noteName":"Thesis"},"contentState":{"mode":"timer","runState":"running",)"
    R"("startedAt":787654321,"endsAt":787655221,"title":"Tea","detail":"","finishedText":"Done"}})";

// Runs the loop over `input` through real file descriptors and returns its output lines.
std::vector<std::string> runLoop(const std::string& input) {
    FILE* in = std::tmpfile();
    FILE* out = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::fflush(in);
    std::rewind(in);
    EXPECT_EQ(extension::runRequestLoop(entry::TessaryLiveActivityBundle().body(), fileno(in), fileno(out)),
              0);
    std::rewind(out);
    std::vector<std::string> lines;
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length;
    while ((length = ::getline(&line, &capacity, out)) > 0) {
        EXPECT_EQ(line[length - 1], '\n') << "every answer ends its line";
        lines.emplace_back(line, static_cast<std::size_t>(length - 1));
    }
    std::free(line);
    std::fclose(in);
    std::fclose(out);
    return lines;
}

simdjson::dom::element parsed(simdjson::dom::parser& parser, const std::string& json) {
    return parser.parse(json).value();
}

TEST(RequestLoop, AnswersGoodRequestsInOrderAndEachBadLineWithOneError) {
    const std::string overlong(extension::maxRequestLength + 10, 'x');
    struct Line {
        std::string text;
        std::string expectedId;   // minified JSON of the id in the answer
        std::string expectedKind; // empty for a good request
        std::vector<std::string> expectedPath;
        std::string expectedDescription;
    };
    const std::vector<Line> lines = {
        {recordingRequest, "1", "", {}},
        {"not json",
         "null",
         "dataCorrupted",
         {},
         "The given data was not valid JSON: Problem while parsing an atom starting with the letter 'n'"},
        {clockRequest, "\"clock\"", "", {}},
        {"{\"id\":2,\"attributesType\":\"RecordingActivityAttributes\",\"x\":\"\xff\xfe\"}",
         "null",
         "dataCorrupted",
         {},
         "The given data was not valid JSON: The input is not valid UTF-8"},
        {std::string("{\"id\":3,\0}", 10),
         "null",
         "dataCorrupted",
         {},
         "The given data was not valid JSON: "},
        {overlong, "null", "dataCorrupted", {}, "The request is longer than 1048576 bytes and was skipped."},
        {recordingRequest, "1", "", {}},
        {R"({"id":4,"attributesType":"WeatherActivityAttributes","attributes":{},"contentState":{}})",
         "4",
         "dataCorrupted",
         {"attributesType"},
         "Unknown attributes type \"WeatherActivityAttributes\"; expected \"RecordingActivityAttributes\" or "
         "\"ClockActivityAttributes\"."},
        {R"({"id":5,"attributesType":"RecordingActivityAttributes","attributes":{"noteName":"a","noteID":"b"},)"
         R"("contentState":{"phase":"recording","startedAt":1,"statusText":"s"}})",
         "5",
         "keyNotFound",
         {"contentState", "stopTitle"},
         "No value associated with key \"stopTitle\"."},
        {R"({"id":6,"presentation":"banner",)" + recordingRequest.substr(8),
         "6",
         "dataCorrupted",
         {"presentation"},
         "Unknown presentation \"banner\"."},
        {R"({"id":7,"runIntent":"StopRecordingIntent"})", "7", "", {}},
        {R"({"id":8,"runIntent":"StartRecordingIntent"})",
         "8",
         "dataCorrupted",
         {"runIntent"},
         "Unknown intent \"StartRecordingIntent\"."},
        {"[1,2]",
         "null",
         "typeMismatch",
         {},
         "Expected to decode Dictionary<String, Any> but found an array instead."},
        {"", "null", "dataCorrupted", {}, "The given data was not valid JSON: the document is empty."},
        {clockRequest, "\"clock\"", "", {}},
    };
    std::string input;
    for (const auto& line : lines)
        input += line.text + "\n";

    const auto answers = runLoop(input);
    ASSERT_EQ(answers.size(), lines.size());
    simdjson::dom::parser parser;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i) + ": " + answers[i].substr(0, 200));
        const auto answer = parsed(parser, answers[i]);
        EXPECT_EQ(simdjson::minify(answer["id"].value()), lines[i].expectedId);
        if (lines[i].expectedKind.empty()) {
            EXPECT_TRUE(answer["error"].error()) << "a good request gets no error";
            continue;
        }
        const auto error = answer["error"];
        ASSERT_FALSE(error.error());
        EXPECT_EQ(std::string_view(error["kind"].get_string().value()), lines[i].expectedKind);
        std::vector<std::string> path;
        const simdjson::dom::array codingPath = error["codingPath"].get_array().value();
        for (auto key : codingPath)
            path.emplace_back(std::string_view(key.get_string().value()));
        EXPECT_EQ(path, lines[i].expectedPath);
        // Every error says what went wrong; the one expected only as a start ends with the parser's words.
        const std::string_view description = error["debugDescription"].get_string().value();
        EXPECT_TRUE(description.starts_with(lines[i].expectedDescription)) << description;
        EXPECT_FALSE(description.empty());
    }

    // The good answers carry what was asked for.
    const auto recording = parsed(parser, answers[0]);
    EXPECT_EQ(recording["views"].get_object().value().size(), 7u);
    const auto clock = parsed(parser, answers[2]);
    EXPECT_EQ(clock["views"].get_object().value().size(), 1u);
    EXPECT_NE(answers[2].find(R"("text":"10:00")"), std::string::npos) << answers[2];
    EXPECT_EQ(answers[6], answers[0]) << "an error in between changes nothing";
    EXPECT_EQ(answers[10], R"({"id":7,"result":{}})");
}

TEST(RequestLoop, LastLineWithoutLineEndAndCarriageReturnsAreRequests) {
    const auto answers = runLoop(recordingRequest + "\r\n" + R"({"id":9,"runIntent":"StopRecordingIntent"})");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], R"({"id":9,"result":{}})");
    EXPECT_EQ(answers[0].find("\"error\""), std::string::npos) << answers[0];
}

TEST(RequestLoop, RequestsUpToOneMebibyteAreReadAndLongerOnesSkipped) {
    // A request padded with spaces to exactly `length` bytes; it lacks its activity, so a read one
    // gets a keyNotFound error and a skipped one the overlong error without its id.
    const auto request = [](std::size_t length) {
        std::string line = R"({"id":1})";
        line.insert(1, length - line.size(), ' ');
        return line;
    };
    const auto answers = runLoop(request(1 << 20) + "\n" + request((1 << 20) + 1) + "\n" + request(8) + "\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[0].find(R"({"id":1,"error":{"kind":"keyNotFound")"), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1],
              R"({"id":null,"error":{"kind":"dataCorrupted","codingPath":[],)"
              R"("debugDescription":"The request is longer than 1048576 bytes and was skipped."}})");
    EXPECT_EQ(answers[2], answers[0]) << "the loop reads on after a skipped line";
}

TEST(RequestLoop, EchoesTheIdAsTheRequestWritesIt) {
    extension::RequestHandler handler(entry::TessaryLiveActivityBundle().body());
    const struct {
        std::string request;
        std::string id;
    } cases[] = {
        {R"({"id":123456789012345678901234567890,"runIntent":"StopRecordingIntent"})",
         "123456789012345678901234567890"},
        {R"({"id":-9223372036854775809,"runIntent":"StopRecordingIntent"})", "-9223372036854775809"},
        {R"({"id":18446744073709551615,"runIntent":"StopRecordingIntent"})", "18446744073709551615"},
        {R"({"id":1.50,"runIntent":"StopRecordingIntent"})", "1.50"},
        {R"({"id" : 1e2 ,"runIntent":"StopRecordingIntent"})", "1e2"},
        {R"({"id":"caf\u00e9","runIntent":"StopRecordingIntent"})", R"("caf\u00e9")"},
        {R"({"id":[1, 123456789012345678901234567890],"runIntent":"StopRecordingIntent"})",
         "[1, 123456789012345678901234567890]"},
        {R"({"x":{"id":5},"i\u0064":{"n":0.10},"id":7,"runIntent":"StopRecordingIntent"})", R"({"n":0.10})"},
        {R"({"id":null,"runIntent":"StopRecordingIntent"})", "null"},
        {R"({"runIntent":"StopRecordingIntent"})", "null"},
        // An error answer echoes it too.
        {R"({"id":123456789012345678901234567890,"runIntent":"Unknown"})", "123456789012345678901234567890"},
        {"\xEF\xBB\xBF"
         R"({"id":12345678901234567890123,"presentation":"x"})",
         "12345678901234567890123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const std::string answer = handler.answer(c.request);
        EXPECT_EQ(answer.substr(0, 7 + c.id.size()), R"({"id":)" + c.id + ",") << answer;
    }
}

TEST(RequestLoop, AStaleClockWithAnEndDateIsFinished) {
    extension::RequestHandler handler(entry::TessaryLiveActivityBundle().body());
    const auto withStale = [](const char* flag) {
        return clockRequest.substr(0, clockRequest.size() - 1) + R"(,"isStale":)" + flag + "}";
    };
    for (const auto& [request, shown] :
         {std::pair{withStale("true"), R"("resolved":"—")"},
          std::pair{withStale("false"), R"("text":"10:00")"}, std::pair{clockRequest, R"("text":"10:00")"}}) {
        SCOPED_TRACE(request);
        EXPECT_NE(handler.answer(request).find(shown), std::string::npos) << handler.answer(request);
    }
}

TEST(RequestLoop, NowDefaultsToTheClock) {
    extension::RequestHandler handler(entry::TessaryLiveActivityBundle().body(),
                                      [] { return foundation::Date(787654321 + 65); });
    std::string request = clockRequest;
    request.replace(request.find(R"("now":787654621,)"), 16, "");
    EXPECT_NE(handler.answer(request).find(R"("text":"13:55")"), std::string::npos)
        << handler.answer(request);
}

} // namespace
} // namespace tessary::host
