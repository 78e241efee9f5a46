#include "platform/foundation/bundle.h"

#include <gtest/gtest.h>

namespace tessary::foundation {
namespace {

std::optional<std::string_view> fakeResources(std::string_view fileName) {
    if (fileName == "Localizable.strings")
        return R"(/* a comment */ "Stop Recording" = "Aufnahme beenden"; "quote \" key" = "a\nb";)";
    if (fileName == "Badge.svg")
        return "<svg/>";
    return std::nullopt;
}

TEST(Bundle, ReadsTheStringTableAndImagesOfTheResourcesItIsGiven) {
    const Bundle bundle(&fakeResources);
    EXPECT_EQ(bundle.localizedString("Stop Recording"), "Aufnahme beenden");
    EXPECT_EQ(bundle.localizedString("quote \" key"), "a\nb");
    EXPECT_EQ(bundle.localizedString("—"), "—"); // no entry: the key itself
    EXPECT_EQ(bundle.image("Badge"), "<svg/>");
    EXPECT_EQ(bundle.image("Missing"), std::nullopt);
}

TEST(Bundle, WithoutResourcesShowsEveryKeyItselfAndFindsNoImage) {
    const Bundle bundle;
    EXPECT_EQ(bundle.localizedString("Stop Recording"), "Stop Recording");
    EXPECT_EQ(bundle.image("AppIconImage"), std::nullopt);
}

} // namespace
} // namespace tessary::foundation
