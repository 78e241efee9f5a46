#include "host/input/input_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessary::host::input {
namespace {

// A source that hands out `bytes` a few bytes at a time, so that lines cross every read.
InputReader::Source trickle(std::string bytes, std::size_t most) {
    return [bytes = std::move(bytes), most, at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min({size, most, bytes.size() - at});
        bytes.copy(buffer, count, at);
        at += count;
        return count;
    };
}

std::string kindName(InputKind kind) {
    return kind == InputKind::activityFile  ? "activityFile"
           : kind == InputKind::pushPayload ? "pushPayload"
                                            : "timeline";
}

TEST(InputReader, TellsKindsAndLinesAsTheWholeBytesDo) {
    const std::string payload = R"({"aps":{"timestamp":1,"event":"start"}})";
    const std::string cases[] = {
        payload,
        payload + "\n",
        payload + "\n\n",
        payload + "\r\n" + payload + "\r\n",
        "\n\n" + payload + "\n  \n" + payload,
        "{\n  \"aps\": {\"timestamp\": 1}\n}\n",
        R"({"attributesType":"ClockActivityAttributes"})",
        "{}\n" + payload + "\n",
        "{\"aps\":\n" + payload + "\n" + payload + "\n",
        payload + "\n" + std::string(200000, 'x') + "\n" + payload,
        "not json",
        "",
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 80));
        for (const std::size_t most : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
            SCOPED_TRACE(most);
            foundation::JsonParser parser;
            std::string expected;
            try {
                expected = kindName(inputKind(bytes, parser));
            } catch (const foundation::DecodingError& error) {
                expected = "error: " + error.debugDescription();
            }
            InputReader reader(trickle(bytes, most));
            std::string kind;
            try {
                kind = kindName(reader.kind(parser));
            } catch (const foundation::DecodingError& error) {
                kind = "error: " + error.debugDescription();
            }
            EXPECT_EQ(kind, expected);
            std::vector<std::pair<std::size_t, std::string>> lines, expectedLines;
            for (auto line = reader.nextLine(); line; line = reader.nextLine())
                lines.emplace_back(line->number, line->bytes);
            for (const TimelineLine& line : timelineLines(bytes))
                expectedLines.emplace_back(line.number, line.bytes);
            EXPECT_EQ(lines, expectedLines);
        }
    }
}

TEST(InputReader, ReadsInPlaceAndReadsWholeAfterTellingTheKind) {
    const std::string bytes = "{\n\"attributesType\": \"ClockActivityAttributes\"\n}\n";
    InputReader reader(bytes);
    foundation::JsonParser parser;
    EXPECT_EQ(reader.kind(parser), InputKind::activityFile);
    EXPECT_EQ(reader.whole().data(), bytes.data());
    EXPECT_EQ(reader.whole(), bytes);
}

TEST(InputReader, LinesReadFromASourceAreParsedInPlace) {
    // Lines that end just before, at and after the buffer's first size, and one longer than it, so that
    // lines lie at the end of what was read and the buffer grows.
    std::string bytes;
    for (const std::size_t length : {std::size_t{40}, std::size_t{65536 - 60}, std::size_t{10},
                                     std::size_t{3}, std::size_t{200000}, std::size_t{64}, std::size_t{1}}) {
        bytes += R"({"aps":{"event":"update","text":")" + std::string(length, 'x') + R"("}})";
        bytes += '\n';
    }
    bytes += R"({"aps":{"timestamp":12345678901234567890123}})"; // a last line without its line end
    for (const std::size_t most : {std::size_t{7}, std::size_t{4096}, std::size_t{1} << 20}) {
        SCOPED_TRACE(most);
        InputReader reader(trickle(bytes, most));
        foundation::JsonParser inPlace, copied;
        std::size_t count = 0;
        for (auto line = reader.nextLine(); line; line = reader.nextLine(), ++count) {
            EXPECT_TRUE(reader.padded(line->bytes));
            EXPECT_EQ(simdjson::minify(inPlace.parsePadded(line->bytes)),
                      simdjson::minify(copied.parse(std::string(line->bytes))));
        }
        EXPECT_EQ(count, 8U);
    }
    // In memory, a line is read in place unless it ends within the padding's length of the end.
    InputReader inMemory{std::string_view(bytes)};
    std::vector<bool> padded;
    for (auto line = inMemory.nextLine(); line; line = inMemory.nextLine())
        padded.push_back(inMemory.padded(line->bytes));
    EXPECT_EQ(padded, (std::vector<bool>{true, true, true, true, true, true, false, false}));
}

} // namespace
} // namespace tessary::host::input
