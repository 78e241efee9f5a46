#include "platform/foundation/date.h"
#include "platform/foundation/encoding_error.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/unicode_string.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <simdjson.h>
#include <string>
#include <vector>

namespace tessary::foundation {
namespace {

template <class T> std::string written(const T& v) {
    std::string out;
    JsonWriter(out).value(v);
    return out;
}

struct NumberCase {
    double value;
    const char* json;
};

class JsonWriterNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonWriterNumbers, WritesShortestRoundTripForm) {
    EXPECT_EQ(written(GetParam().value), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonWriterNumbers,
                         testing::Values(NumberCase{787654321.0, "787654321"},
                                         NumberCase{787654321.5, "787654321.5"}, NumberCase{0.1, "0.1"},
                                         NumberCase{-2.0, "-2"}, NumberCase{0.0, "0"}, NumberCase{-0.0, "-0"},
                                         NumberCase{1e21, "1e+21"}, NumberCase{5e-324, "5e-324"}));

TEST(JsonWriter, DoublesReadBackExactly) {
    std::mt19937_64 random(7);
    JsonParser parser;
    for (int i = 0; i < 10000; ++i) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            continue;
        const std::string json = written(value);
        double back = 0;
        // Integral values past 64 bits come out as long integer literals, read back as doubles.
        ASSERT_EQ(parser.parse(json).get_double().get(back), simdjson::SUCCESS) << json;
        ASSERT_EQ(back, value) << json;
    }
}

struct StringCase {
    std::string text;
    const char* json;
};

class JsonWriterStrings : public testing::TestWithParam<StringCase> {};

TEST_P(JsonWriterStrings, EscapesPerRfc8259) {
    EXPECT_EQ(written(UnicodeString(GetParam().text)), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonWriterStrings,
    testing::Values(StringCase{"plain", R"("plain")"}, StringCase{"a\"b", R"("a\"b")"},
                    StringCase{"a\\b", R"("a\\b")"}, StringCase{"12/3", R"("12/3")"},
                    StringCase{"\n\r\t\b\f", R"("\n\r\t\b\f")"},
                    StringCase{std::string("\0\x1f", 2), R"("\u0000\u001f")"}, StringCase{"\x7f", "\"\x7f\""},
                    StringCase{"caf\xC3\xA9 \xF0\x9F\x8E\x99", "\"caf\xC3\xA9 \xF0\x9F\x8E\x99\""},
                    StringCase{"", R"("")"}));

// Integral values and short decimals take a faster road than std::to_chars; the text must not change.
TEST(JsonWriter, IntegralDoublesAndShortDecimalsAsToCharsWritesThem) {
    std::vector<double> values{0,      1,      -1,      7,      10,   100,       1000,
                               1e5,    1e6,    -1e6,    120000, 1e14, 1e15,      1e16,
                               123e13, 999999, 9999999, 1.5e9,  2e10, 787654321, -978307200};
    std::mt19937_64 random(3);
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64)))
                         * ((i % 2) ? 1 : -1));
    for (int i = 0; i < 20000; ++i) {
        const double whole = static_cast<double>(random() % 2000000000000ULL) - 1e11;
        values.push_back(whole
                         + static_cast<double>(random() % 1000) / std::array{10.0, 100.0, 1000.0}[i % 3]);
        values.push_back(whole / 1024.0);
    }
    for (const double value : values) {
        std::array<char, 32> buffer;
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
        EXPECT_EQ(written(value), std::string(buffer.data(), end)) << value;
    }
}

// A special byte at every position of strings of every length up to 40, against a byte-by-byte escape.
TEST(JsonWriter, EscapesSpecialBytesAtAnyPosition) {
    const auto reference = [](const std::string& text) {
        std::string out = "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", c);
                out += hex;
            } else {
                out += c;
            }
        }
        return out + "\"";
    };
    for (const std::string special : {"\"", "\\", "\n", "\x01", "\x1f", "\xC3\xA9"}) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t at = 0; at + special.size() <= length; ++at) {
                std::string text(length, 'a');
                text.replace(at, special.size(), special);
                ASSERT_EQ(written(UnicodeString(text)), reference(text)) << length << " " << at;
            }
        }
    }
}

TEST(JsonWriter, PlacesSeparatorsInNestedStructures) {
    std::string out;
    JsonWriter writer(out);
    writer.beginObject().member("a", std::int64_t{1}).key("b").beginArray();
    writer.value(true).null().beginObject().endObject().beginArray().endArray();
    writer.endArray().member("c", Date(1.5)).member("d", "x").endObject();
    EXPECT_EQ(out, R"({"a":1,"b":[true,null,{},[]],"c":1.5,"d":"x"})");
}

// Output well past the writer's own buffer, in pieces smaller and larger than it, reads back whole.
TEST(JsonWriter, LongOutputReadsBack) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 300; ++i)
        texts.push_back(std::string(i * i % 3000, static_cast<char>('a' + i % 26)) + (i % 7 ? "" : "\"\n"));
    std::string out;
    {
        JsonWriter writer(out);
        writer.beginArray();
        for (const auto& text : texts)
            writer.string(text).value(static_cast<std::int64_t>(text.size()));
        writer.endArray();
    }
    JsonParser parser;
    const auto array = parser.parse(out).get_array().value_unsafe();
    std::size_t i = 0;
    for (auto it = array.begin(); it != array.end(); ++it, ++i) {
        ASSERT_EQ(std::string_view((*it).get_string().value_unsafe()), texts[i / 2]);
        ++it;
        ASSERT_EQ((*it).get_int64().value_unsafe(), static_cast<std::int64_t>(texts[i / 2].size()));
        ++i;
    }
    EXPECT_EQ(i, 2 * texts.size());
}

// Names written in the code come out as names given at run time do: escaped where they need it, and
// at every position in the writer's buffer, its end included.
TEST(JsonWriter, LiteralNamesAsRunTimeNames) {
    char held[16] = "held";                                          // an array longer than its text
    const char* const shown = "a name longer than thirty-two bytes"; // the literal below
    for (std::size_t before = 0; before < 1100; before += before < 990 ? 97 : 1) {
        SCOPED_TRACE(before);
        const std::string padding(before, 'p');
        std::string literal, runTime;
        {
            JsonWriter writer(literal);
            writer.beginObject().member("padding", padding).member("mode", "timer");
            writer.member("quote\"d", 1).member("tab\t", 2).member("caf\xC3\xA9", 3).member("", 4);
            writer.member(held, 5).member("a name longer than thirty-two bytes", 6).key("k").null();
            writer.endObject();
        }
        {
            JsonWriter writer(runTime);
            const auto name = [](std::string_view text) {
                return text;
            };
            writer.beginObject().member(name("padding"), padding).member(name("mode"), "timer");
            writer.member(name("quote\"d"), 1).member(name("tab\t"), 2).member(name("caf\xC3\xA9"), 3);
            writer.member(name(""), 4).member(name("held"), 5).member(name(shown), 6).key(name("k")).null();
            writer.endObject();
        }
        EXPECT_EQ(literal, runTime);
        EXPECT_EQ(runTime, R"({"padding":")" + padding
                               + R"(","mode":"timer","quote\"d":1,"tab\t":2,"café":3,"":4,"held":5,)"
                                 R"("a name longer than thirty-two bytes":6,"k":null})");
    }
}

TEST(JsonWriter, RefusesWhatJsonCannotCarry) {
    EXPECT_THROW((void)written(std::numeric_limits<double>::quiet_NaN()), EncodingError);
    EXPECT_THROW((void)written(std::numeric_limits<double>::infinity()), EncodingError);
    EXPECT_THROW((void)written(UnicodeString("\xC3")), EncodingError);
    EXPECT_THROW((void)written(UnicodeString("\xED\xA0\x80")), EncodingError); // a surrogate
}

} // namespace
} // namespace tessary::foundation
