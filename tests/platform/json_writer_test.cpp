#include "platform/date.h"
#include "platform/encoding_error.h"
#include "platform/json_document.h"
#include "platform/json_writer.h"
#include "platform/text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <simdjson.h>
#include <string>

namespace tessary::platform {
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
    EXPECT_EQ(written(Text(GetParam().text)), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonWriterStrings,
    testing::Values(StringCase{"plain", R"("plain")"}, StringCase{"a\"b", R"("a\"b")"},
                    StringCase{"a\\b", R"("a\\b")"}, StringCase{"12/3", R"("12/3")"},
                    StringCase{"\n\r\t\b\f", R"("\n\r\t\b\f")"},
                    StringCase{std::string("\0\x1f", 2), R"("\u0000\u001f")"}, StringCase{"\x7f", "\"\x7f\""},
                    StringCase{"caf\xC3\xA9 \xF0\x9F\x8E\x99", "\"caf\xC3\xA9 \xF0\x9F\x8E\x99\""},
                    StringCase{"", R"("")"}));

TEST(JsonWriter, PlacesSeparatorsInNestedStructures) {
    std::string out;
    JsonWriter writer(out);
    writer.beginObject().member("a", std::int64_t{1}).key("b").beginArray();
    writer.value(true).null().beginObject().endObject().beginArray().endArray();
    writer.endArray().member("c", Date(1.5)).member("d", "x").endObject();
    EXPECT_EQ(out, R"({"a":1,"b":[true,null,{},[]],"c":1.5,"d":"x"})");
}

TEST(JsonWriter, RefusesWhatJsonCannotCarry) {
    EXPECT_THROW((void)written(std::numeric_limits<double>::quiet_NaN()), EncodingError);
    EXPECT_THROW((void)written(std::numeric_limits<double>::infinity()), EncodingError);
    EXPECT_THROW((void)written(Text("\xC3")), EncodingError);
    EXPECT_THROW((void)written(Text("\xED\xA0\x80")), EncodingError); // a surrogate
}

} // namespace
} // namespace tessary::platform
