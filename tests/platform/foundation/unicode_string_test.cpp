#include "platform/foundation/hasher.h"
#include "platform/foundation/unicode_string.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utf8proc.h>
#include <vector>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tessary::foundation {
namespace {

std::string utf8(std::initializer_list<char32_t> codePoints) {
    std::string out;
    for (const char32_t c : codePoints) {
        utf8proc_uint8_t bytes[4];
        const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
    }
    return out;
}

std::uint64_t hashOf(const UnicodeString& text) {
    return hashValue(text);
}

// Texts that must be equal and hash alike, or must differ.
struct EquivalenceCase {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

class TextEquivalence : public testing::TestWithParam<EquivalenceCase> {};

TEST_P(TextEquivalence, EqualityAndHashAgree) {
    const auto& c = GetParam();
    const UnicodeString a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(b == a, c.equal);
    if (c.equal) {
        EXPECT_EQ(hashOf(a), hashOf(b));
        EXPECT_EQ(a.nfc(), b.nfc());
    } else {
        EXPECT_NE(hashOf(a), hashOf(b));
    }
    EXPECT_EQ(a == b, c.equal) << "once both know their digests";
    EXPECT_EQ(UnicodeString(c.a) == b, c.equal) << "one knowing its digest";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextEquivalence,
    testing::Values(
        EquivalenceCase{"PrecomposedAndCombining", utf8({U'é'}), utf8({U'e', 0x301}), true},
        EquivalenceCase{"BaseLetterAlone", utf8({U'e'}), utf8({U'é'}), false},
        EquivalenceCase{"MarksOfDifferentClassesInEitherOrder", utf8({U'a', 0x323, 0x301}),
                        utf8({U'a', 0x301, 0x323}), true},
        EquivalenceCase{"MarksOfTheSameClassKeepTheirOrder", utf8({U'a', 0x301, 0x300}),
                        utf8({U'a', 0x300, 0x301}), false},
        EquivalenceCase{"SingletonAngstromSign", utf8({0x212B}), utf8({0xC5}), true},
        EquivalenceCase{"HangulSyllableAndJamo", utf8({0xAC01}), utf8({0x1100, 0x1161, 0x11A8}), true},
        EquivalenceCase{"CompatibilityIsNotCanonical", utf8({0xFB01}), "fi", false},
        EquivalenceCase{"EmbeddedNulIsCharacter", std::string("a\0b", 3), "a", false},
        EquivalenceCase{"EmbeddedNulBeforeAccent", std::string("a\0", 2) + utf8({U'é'}),
                        std::string("a\0", 2) + utf8({U'e', 0x301}), true},
        EquivalenceCase{"EmbeddedNulDoesNotEndTheText", std::string("a\0", 2) + utf8({U'é'}), "a", false},
        EquivalenceCase{"EmptyTexts", "", "", true},
        EquivalenceCase{"LastByteBelowU0300", utf8({0x2FF}), utf8({0x2FE}), false},
        EquivalenceCase{"InvalidUtf8ComparedByBytes", "\xff\xfe", "\xff\xfe", true},
        EquivalenceCase{"InvalidUtf8Differs", "\xff\xcc", "\xfe\xcc", false},
        // 16 bytes and more are checked a block at a time; over 22 bytes a text keeps its digest.
        EquivalenceCase{"DecomposedAccentIn16Bytes", "Le caf" + utf8({U'é'}) + " noir fort",
                        "Le cafe" + utf8({0x301}) + " noir fort", true},
        EquivalenceCase{"DecomposedAccentInALongText",
                        "Chapter 3: the caf" + utf8({U'é'}) + " scene, revised",
                        "Chapter 3: the cafe" + utf8({0x301}) + " scene, revised", true},
        EquivalenceCase{"AccentLastInALongText", "A long title that ends in caf" + utf8({U'é'}),
                        "A long title that ends in cafe" + utf8({0x301}), true},
        EquivalenceCase{"LongTextsDifferingInTheLastByte", std::string(40, 'a') + "b",
                        std::string(40, 'a') + "c", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A text feeds one word: XXH3 of its NFC form, short or long, worked out here without the code under test.
TEST(TextHash, IsFedTheDigestOfItsNfcForm) {
    for (const std::string& tail : {std::string(), std::string(30, 'x')}) {
        const std::string nfc = utf8({U'é'}) + tail;
        const std::uint64_t digest = XXH3_64bits(nfc.data(), nfc.size());
        Hasher expected(42);
        expected.combine(std::string_view(reinterpret_cast<const char*>(&digest), sizeof digest));
        const UnicodeString text(utf8({U'e', 0x301}) + tail);
        for (int time = 0; time < 2; ++time) { // the second time from the digest it keeps
            Hasher actual(42);
            text.hash(actual);
            EXPECT_EQ(actual.finalize(), expected.finalize()) << tail.size() << " more bytes, time " << time;
        }
    }
}

// Copies share a long text's bytes; each copy, assignment and move leaves every holder with its text.
TEST(TextValue, CopiesAssignmentsAndMovesKeepTheirTexts) {
    for (const std::size_t length : {0, 1, 22, 23, 4096}) {
        const std::string bytes(length, 'q');
        std::optional<UnicodeString> original(std::in_place, bytes);
        UnicodeString copy = *original;
        UnicodeString assigned = "other";
        assigned = copy;
        const UnicodeString& same = assigned;
        assigned = same;
        original.reset();
        EXPECT_EQ(copy.utf8(), bytes);
        EXPECT_EQ(assigned.utf8(), bytes);
        UnicodeString moved = std::move(copy);
        EXPECT_EQ(moved.utf8(), bytes);
        UnicodeString target(std::string(30, 'z'));
        target = std::move(moved);
        EXPECT_EQ(target.utf8(), bytes);
        EXPECT_EQ(assigned.utf8(), bytes);
    }
}

TEST(TextHash, BoundariesBetweenTextsCount) {
    const auto pair = [](const UnicodeString& a, const UnicodeString& b) {
        Hasher hasher(7);
        a.hash(hasher);
        b.hash(hasher);
        return hasher.finalize();
    };
    EXPECT_NE(pair("ab", "c"), pair("a", "bc"));
    EXPECT_NE(pair(std::string("a\0", 2), "b"), pair("a", std::string("\0b", 2)));
}

// Every line of Unicode's normalization test: c2 == NFC(c1) == NFC(c2) == NFC(c3), c4 == NFC(c4) == NFC(c5).
TEST(TextNormalization, AgreesWithUnicodeNormalizationTest) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        popen("bzcat /usr/share/unicode/NormalizationTest.txt.bz2 2>/dev/null || "
              "cat /usr/share/unicode/NormalizationTest.txt 2>/dev/null",
              "r"),
        pclose);
    ASSERT_TRUE(pipe);
    std::string data;
    char buffer[65536];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        data.append(buffer, n);
    ASSERT_GT(data.size(), 100000u) << "NormalizationTest.txt (package unicode-data) is missing";

    const auto field = [](std::string_view hex) {
        std::string out;
        std::istringstream in{std::string(hex)};
        unsigned codePoint = 0;
        while (in >> std::hex >> codePoint)
            out += utf8({static_cast<char32_t>(codePoint)});
        return out;
    };
    std::istringstream lines(data);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        std::vector<std::string> c;
        std::size_t start = 0;
        for (int i = 0; i < 5; ++i) {
            const std::size_t end = line.find(';', start);
            c.push_back(field(std::string_view(line).substr(start, end - start)));
            start = end + 1;
        }
        SCOPED_TRACE(line);
        for (int i : {0, 1, 2}) {
            ASSERT_EQ(UnicodeString(c[i]).nfc(), c[1]);
            ASSERT_TRUE(UnicodeString(c[i]) == UnicodeString(c[1]));
            ASSERT_EQ(hashOf(UnicodeString(c[i])), hashOf(UnicodeString(c[1])));
        }
        for (int i : {3, 4}) {
            ASSERT_EQ(UnicodeString(c[i]).nfc(), c[3]);
        }
        ++checked;
    }
    EXPECT_GT(checked, 19000);
}

std::string utf8procNfc(const std::string& text) {
    utf8proc_uint8_t* reference = nullptr;
    const auto size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                   static_cast<utf8proc_ssize_t>(text.size()), &reference,
                                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    EXPECT_GE(size, 0);
    std::string out(reinterpret_cast<const char*>(reference),
                    static_cast<std::size_t>(std::max<long>(size, 0)));
    std::free(reference);
    return out;
}

// Random mixes of starters, composing letters, marks of many classes and jamo, checked against
// utf8proc's own NFC, which reorders marks the slow way. Short texts with many runs, and long runs.
TEST(TextNormalization, AgreesWithUtf8procOnRandomMarkRuns) {
    const std::vector<char32_t> pool{U'a',   U'e',   U'o',   U'A',   0xC5,   0x212B, 0x300,  0x301,  0x302,
                                     0x308,  0x316,  0x323,  0x327,  0x328,  0x31B,  0x345,  0x5B0,  0x5B4,
                                     0x1DCE, 0x1100, 0x1161, 0x11A8, 0xAC00, 0x0F71, 0x0F72, 0x0F80, 0x3099,
                                     0x304B, 0x1E0A, 0x0915, 0x093C, 0x0958, 0x0000};
    const std::vector<char32_t> marks{0x300, 0x301, 0x316, 0x323, 0x327, 0x31B, 0x345, 0x5B0, 0x1DCE, 0x3099};
    std::mt19937 random(12345);
    for (const auto& [rounds, maxLength, mixed] : {std::tuple{2000, 60, 1}, std::tuple{5, 3000, 0}}) {
        for (int round = 0; round < rounds; ++round) {
            std::string text = "e";
            const int length = 1 + static_cast<int>(random() % maxLength);
            for (int i = 0; i < length; ++i) {
                const auto& from = mixed ? pool : marks;
                text += utf8({from[random() % from.size()]});
            }
            ASSERT_EQ(UnicodeString(text).nfc(), utf8procNfc(text))
                << "length " << length << ", round " << round;
        }
    }
}

} // namespace
} // namespace tessary::foundation
