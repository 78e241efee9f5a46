#include "platform/foundation/nfc_quick_check.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::foundation {
namespace {

// The set derived from utf8proc must be exactly Unicode's: a stable starter has combining class 0
// (UnicodeData.txt) and NFC_QC neither No nor Maybe (DerivedNormalizationProps.txt).
TEST(NfcQuickCheck, StableStartersAreExactlyUnicodesNfcQuickCheckYesStarters) {
    std::vector<bool> stable(0x110000, true);
    std::ifstream unicodeData("/usr/share/unicode/UnicodeData.txt");
    std::ifstream properties("/usr/share/unicode/DerivedNormalizationProps.txt");
    ASSERT_TRUE(unicodeData && properties) << "the package unicode-data is missing";

    for (std::string line; std::getline(unicodeData, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ';');)
            fields.push_back(field);
        if (fields.size() > 3 && fields[3] != "0")
            stable[std::stoul(fields[0], nullptr, 16)] = false;
    }
    for (std::string line; std::getline(properties, line);) {
        if (line.find("; NFC_QC; N") == std::string::npos && line.find("; NFC_QC; M") == std::string::npos)
            continue;
        const std::string range = line.substr(0, line.find(' '));
        const auto dots = range.find("..");
        const unsigned long first = std::stoul(range.substr(0, dots), nullptr, 16);
        const unsigned long last =
            dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        for (unsigned long c = first; c <= last; ++c)
            stable[c] = false;
    }
    int mismatches = 0;
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (isStableStarter(c) != stable[c] && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " expected stable " << stable[c];
    }
    EXPECT_EQ(mismatches, 0);
}

struct KnownCase {
    const char* name;
    std::string utf8;
    bool known;
};

class KnownNfc : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownNfc, HoldsOnlyForValidUtf8OfStableStarters) {
    EXPECT_EQ(isKnownNFC(GetParam().utf8), GetParam().known);
}

INSTANTIATE_TEST_SUITE_P(Table, KnownNfc,
                         testing::Values(KnownCase{"Ascii", "Stop", true},
                                         KnownCase{"Vietnamese",
                                                   "Phi\xC3\xAAn l\xC3\xA0m vi\xE1\xBB\x87"
                                                   "c",
                                                   true},
                                         KnownCase{"HangulSyllables", "\xEA\xB0\x80\xEA\xB0\x81", true},
                                         KnownCase{"Cjk", "\xE7\xAC\x94\xE8\xAE\xB0", true},
                                         KnownCase{"Emoji", "\xF0\x9F\x8E\x99", true},
                                         KnownCase{"CombiningMark", "e\xCC\x81", false},
                                         KnownCase{"HangulVowelJamo", "\xE1\x84\x80\xE1\x85\xA1", false},
                                         KnownCase{"Singleton", "\xE2\x84\xAB", false},
                                         KnownCase{"Overlong", "\xC0\x80", false},
                                         KnownCase{"Surrogate", "\xED\xA0\x80", false},
                                         KnownCase{"BeyondUnicode", "\xF4\x90\x80\x80", false},
                                         KnownCase{"Truncated", "a\xE1\xBB", false},
                                         KnownCase{"LoneContinuation", "\x80", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace tessary::foundation
