#include "host/phone_page/page_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessary::host::phone_page {
namespace {

namespace display = render::display;

TEST(PageEnvironment, TakesTheCommandLinesNamesAndKeepsTheBaseForWhatIsLeftOut) {
    const display::DisplayEnvironment base{.device = display::DeviceClass::phone393,
                                           .appearance = display::Appearance::dark,
                                           .luminanceReduced = false,
                                           .textSize = display::ContentSizeCategory::xSmall,
                                           .layoutDirection = display::LayoutDirection::leftToRight};
    display::DisplayEnvironment every = base;
    every.device = display::DeviceClass::phone430;
    every.appearance = display::Appearance::light;
    every.luminanceReduced = true;
    every.textSize = display::ContentSizeCategory::accessibility5;
    every.layoutDirection = display::LayoutDirection::rightToLeft;
    display::DisplayEnvironment light = base;
    light.appearance = display::Appearance::light;
    const struct {
        const char* query;
        display::DisplayEnvironment expected;
    } cases[] = {
        {"", base},
        {"appearance=light", light},
        {"device=430&appearance=light&luminanceReduced=true&textSize=accessibility5&layoutDirection="
         "rightToLeft",
         every},
        {"layoutDirection=rightToLeft&textSize=accessibility5&luminanceReduced=true&appearance=light&device="
         "430",
         every},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(environmentFromQuery(c.query, base), c.expected);
    }
    EXPECT_NE(environmentKey(every), environmentKey(base));
    EXPECT_EQ(environmentKey(environmentFromQuery("appearance=light", base)), environmentKey(light));
}

// Each refusal names what is wrong and what would do, as plain text whatever the query held.
TEST(PageEnvironment, RefusesWhatItDoesNotTake) {
    const struct {
        const char* query;
        const char* error;
    } cases[] = {
        {"device=500", "device \"500\": device takes 393, 430"},
        {"appearance=sepia", "appearance takes light, dark"},
        {"luminanceReduced=yes", "luminanceReduced takes true, false"},
        {"textSize=huge", "textSize takes xSmall, small, medium, large"},
        {"layoutDirection=up", "layoutDirection takes leftToRight, rightToLeft"},
        {"zoom=2", "unknown member \"zoom\"; the members are device, appearance, luminanceReduced"},
        {"device=393&device=430", "device is given twice"},
        {"device=%FF%FE", "device a text that is not plain"},
        {"%1B%5B2J=1", "unknown member \"%1B%5B2J\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        try {
            (void)environmentFromQuery(c.query, {});
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace tessary::host::phone_page
