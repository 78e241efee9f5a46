#include "platform/foundation/json_decoder.h"
#include "platform/foundation/json_document.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tessary::foundation {
namespace {

using Kind = DecodingError::Kind;

// Runs `decode` on the document and hands back its error, if any.
template <class F> std::optional<DecodingError> errorOf(std::string_view json, F decode) {
    try {
        const auto document = JsonDocument::parse(json);
        const CodingPathLink top{nullptr, "top"};
        decode(JsonDecoder(document.root(), &top));
    } catch (const DecodingError& error) {
        return error;
    }
    return std::nullopt;
}

struct DateCase {
    const char* name;
    const char* json; // the value of member "d"
    std::optional<double> date;
    std::optional<Kind> error; // of decodeDate
};

class JsonDecoderDates : public testing::TestWithParam<DateCase> {};

TEST_P(JsonDecoderDates, AcceptsFiniteNumbersOnly) {
    const auto& c = GetParam();
    const std::string json = std::string(R"({"d":)") + c.json + "}";
    std::optional<double> decoded;
    const auto error = errorOf(json, [&](const JsonDecoder& decoder) {
        decoded = decoder.keyed().decodeDate("d").timeIntervalSinceReferenceDate();
    });
    if (c.error) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), *c.error);
        if (*c.error != Kind::dataCorrupted) {
            EXPECT_EQ(error->codingPath(), (std::vector<std::string>{"top", "d"}));
        }
    } else {
        ASSERT_FALSE(error) << error->debugDescription();
        EXPECT_EQ(decoded, c.date);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonDecoderDates,
    testing::Values(
        DateCase{"Integer", "787654321", 787654321.0, {}},
        DateCase{"Fraction", "787654321.5", 787654321.5, {}}, DateCase{"Exponent", "7.5e2", 750.0, {}},
        DateCase{"NegativeZero", "-0", 0.0, {}},
        DateCase{"LargestUnsigned", "18446744073709551615", 18446744073709551615.0, {}},
        DateCase{"BeyondSixtyFourBits", "123456789012345678901234", 123456789012345678901234.0, {}},
        DateCase{"NegativeBeyondSixtyFourBits", "-99999999999999999999", -99999999999999999999.0, {}},
        DateCase{"TooLargeForADouble", "1e400", {}, Kind::dataCorrupted},
        DateCase{"String", R"("787654321")", {}, Kind::typeMismatch},
        DateCase{"Bool", "true", {}, Kind::typeMismatch}, DateCase{"Object", "{}", {}, Kind::typeMismatch},
        DateCase{"Array", "[1]", {}, Kind::typeMismatch}, DateCase{"Null", "null", {}, Kind::valueNotFound}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonDecoder, OptionalDateIsAbsentWhenMissingOrNull) {
    const auto document = JsonDocument::parse(R"({"n":null,"d":5})");
    const auto keyed = JsonDecoder(document.root(), nullptr).keyed();
    EXPECT_EQ(keyed.decodeDateIfPresent("missing"), std::nullopt);
    EXPECT_EQ(keyed.decodeDateIfPresent("n"), std::nullopt);
    EXPECT_EQ(keyed.decodeDateIfPresent("d"), Date(5));
}

TEST(JsonDecoder, FirstOccurrenceOfAMemberCounts) {
    const auto document = JsonDocument::parse(R"({"t":"first","t":"second","d":1,"d":"x"})");
    const auto keyed = JsonDecoder(document.root(), nullptr).keyed();
    EXPECT_EQ(keyed.decodeText("t").utf8(), "first");
    EXPECT_EQ(keyed.decodeDate("d"), Date(1));
}

TEST(JsonDecoder, StringsKeepEmbeddedNulAndEscapes) {
    const auto document = JsonDocument::parse(R"({"t":"a\u0000b\/c\u00e9"})");
    EXPECT_EQ(JsonDecoder(document.root(), nullptr).keyed().decodeText("t").utf8(),
              std::string("a\0b/c\xC3\xA9", 7));
}

struct ErrorCase {
    const char* name;
    const char* json;
    Kind kind;
    std::vector<std::string> path;
};

class JsonDecoderErrors : public testing::TestWithParam<ErrorCase> {};

// Decodes {"inner": {"t": text}} through a nested decoder.
TEST_P(JsonDecoderErrors, CarryKindAndCodingPath) {
    const auto& c = GetParam();
    const auto error = errorOf(c.json, [](const JsonDecoder& decoder) {
        const CodingPathLink inner{decoder.path(), "inner"};
        (void)decoder.keyed().nested("inner", inner).keyed().decodeText("t");
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), c.kind) << error->debugDescription();
    EXPECT_EQ(error->codingPath(), c.path);
    EXPECT_FALSE(error->debugDescription().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonDecoderErrors,
    testing::Values(
        ErrorCase{"TopIsNotAnObject", "[]", Kind::typeMismatch, {"top"}},
        ErrorCase{"TopIsNull", "null", Kind::valueNotFound, {"top"}},
        ErrorCase{"MissingNested", "{}", Kind::keyNotFound, {"top", "inner"}},
        ErrorCase{"NestedIsAString", R"({"inner":"x"})", Kind::typeMismatch, {"top", "inner"}},
        ErrorCase{"MissingKeyLast", R"({"inner":{"T":"x"}})", Kind::keyNotFound, {"top", "inner", "t"}},
        ErrorCase{"NullText", R"({"inner":{"t":null}})", Kind::valueNotFound, {"top", "inner", "t"}},
        ErrorCase{"NumberText", R"({"inner":{"t":1}})", Kind::typeMismatch, {"top", "inner", "t"}},
        ErrorCase{"InvalidJson", R"({"inner":{"t":"x"})", Kind::dataCorrupted, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct DocumentCase {
    const char* name;
    std::string bytes;
    bool valid;
};

class JsonDocumentParse : public testing::TestWithParam<DocumentCase> {};

TEST_P(JsonDocumentParse, AcceptsOnlyWholeValidDocuments) {
    const auto& c = GetParam();
    if (c.valid) {
        EXPECT_NO_THROW((void)JsonDocument::parse(c.bytes));
        return;
    }
    try {
        (void)JsonDocument::parse(c.bytes);
        ADD_FAILURE() << "accepted";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), Kind::dataCorrupted);
        EXPECT_TRUE(error.codingPath().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonDocumentParse,
    testing::Values(DocumentCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF{}", true},
                    DocumentCase{"Depth512", std::string(512, '[') + std::string(512, ']'), true},
                    DocumentCase{"Depth513", std::string(513, '[') + std::string(513, ']'), false},
                    DocumentCase{"Empty", "", false}, DocumentCase{"OnlySpace", " \n", false},
                    DocumentCase{"TrailingValue", "{} {}", false},
                    DocumentCase{"TrailingComma", R"({"a":1,})", false},
                    DocumentCase{"InvalidUtf8InIgnoredMember", "{\"x\":\"\xC3\"}", false},
                    DocumentCase{"BadEscape", R"({"x":"\q"})", false},
                    DocumentCase{"LoneSurrogateEscape", R"({"x":"\ud800"})", false},
                    DocumentCase{"LeadingZero", R"({"x":01})", false},
                    DocumentCase{"LongIntegerInsideAnArray", "[1, 123456789012345678901234, -0.5]", true},
                    DocumentCase{"LongMalformedInteger", "[012345678901234567890123]", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonDocument, LongIntegersInsideStringsStayText) {
    const auto document =
        JsonDocument::parse(R"({"s":"123456789012345678901234","n":123456789012345678901234})");
    const auto keyed = JsonDecoder(document.root(), nullptr).keyed();
    EXPECT_EQ(keyed.decodeText("s").utf8(), "123456789012345678901234");
    EXPECT_EQ(keyed.decodeDate("n"), Date(123456789012345678901234.0));
}

TEST(JsonDocument, IntegersAtAndPastBothSixtyFourBitLimitsAreNumbersAnywhere) {
    for (const std::string literal :
         {"-9223372036854775808", "-9223372036854775809", "-9300000000000000000", "-9999999999999999999",
          "-10000000000000000000", "9223372036854775807", "9223372036854775808", "18446744073709551615",
          "18446744073709551616", "99999999999999999999", "123456789012345678901234"}) {
        SCOPED_TRACE(literal);
        // In a member nobody reads, beside one that is read, and once more inside an array.
        const auto document = JsonDocument::parse(R"({"ignored":)" + literal + R"(,"d":)" + literal
                                                  + R"(,"a":[)" + literal + "]}");
        EXPECT_EQ(JsonDecoder(document.root(), nullptr).keyed().decodeDate("d"), Date(std::stod(literal)));
    }
}

TEST(JsonParser, ReusedParserReadsEachDocument) {
    JsonParser parser;
    for (const char* json : {R"({"d":1})", R"({"d":2.5})", R"({"d":3})"}) {
        const CodingPathLink top{nullptr, "top"};
        const auto date = JsonDecoder(parser.parse(json), &top).keyed().decodeDate("d");
        EXPECT_EQ(date, Date(std::stod(std::string(json).substr(5))));
    }
    EXPECT_THROW((void)parser.parse("{"), DecodingError);
    EXPECT_NO_THROW((void)parser.parse("{}"));
}

} // namespace
} // namespace tessary::foundation
