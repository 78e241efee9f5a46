#include "entry/tessary_live_activity_bundle.h"
#include "host/request_handler.h"
#include "host/request_loop.h"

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
    runRequestLoop(entry::TessaryLiveActivityBundle().body(), fileno(in), fileno(out));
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
    const std::string overlong(maxRequestLength + 10, 'x');
    struct Line {
        std::string text;
        std::string expectedId;   // minified JSON of the id in the answer
        std::string expectedKind; // empty for a good request
        std::vector<std::string> expectedPath;
    };
    const std::vector<Line> lines = {
        {recordingRequest, "1", "", {}},
        {"not json", "null", "dataCorrupted", {}},
        {clockRequest, "\"clock\"", "", {}},
        {"{\"id\":2,\"attributesType\":\"RecordingActivityAttributes\",\"x\":\"\xff\xfe\"}",
         "null",
         "dataCorrupted",
         {}},
        {std::string("{\"id\":3,\0}", 10), "null", "dataCorrupted", {}},
        {overlong, "null", "dataCorrupted", {}},
        {recordingRequest, "1", "", {}},
        {R"({"id":4,"attributesType":"WeatherActivityAttributes","attributes":{},"contentState":{}})",
         "4",
         "dataCorrupted",
         {"attributesType"}},
        {R"({"id":5,"attributesType":"RecordingActivityAttributes","attributes":{"noteName":"a","noteID":"b"},)"
         R"("contentState":{"phase":"recording","startedAt":1,"statusText":"s"}})",
         "5",
         "keyNotFound",
         {"contentState", "stopTitle"}},
        {R"({"id":6,"presentation":"banner",)" + recordingRequest.substr(8),
         "6",
         "dataCorrupted",
         {"presentation"}},
        {R"({"id":7,"runIntent":"StopRecordingIntent"})", "7", "", {}},
        {R"({"id":8,"runIntent":"StartRecordingIntent"})", "8", "dataCorrupted", {"runIntent"}},
        {"[1,2]", "null", "typeMismatch", {}},
        {"", "null", "dataCorrupted", {}},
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

TEST(RequestLoop, NowDefaultsToTheClock) {
    RequestHandler handler(entry::TessaryLiveActivityBundle().body(),
                           [] { return foundation::Date(787654321 + 65); });
    std::string request = clockRequest;
    request.replace(request.find(R"("now":787654621,)"), 16, "");
    EXPECT_NE(handler.answer(request).find(R"("text":"13:55")"), std::string::npos)
        << handler.answer(request);
}

} // namespace
} // namespace tessary::host
