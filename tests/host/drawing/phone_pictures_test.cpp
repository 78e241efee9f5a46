#include "entry/tessary_live_activity_bundle.h"
#include "host/drawing/phone_pictures.h"
#include "host/input/activity_views.h"
#include "platform/foundation/json_document.h"
#include "platform/ui/view_json.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace tessary::host {
namespace {

using render::draw::Scene;

// A renderer that "draws" a picture as its scene, format, device and the JSON of the activities' minimal
// views, so the test sees what went into which picture. `failing` names the one scene that fails; every
// picture warns the same, so that the pictures' warnings come back once.
std::string failing;

const render::plugin::PluginApi fakeApi{
    .version = render::plugin::pluginApiVersion,
    .renderScene =
        [](std::span<const render::draw::ShownActivity> activities, Scene scene, foundation::Date at,
           const render::plugin::EncodeOptions& options, std::string& out, std::vector<std::string>& warnings,
           std::string& error) {
            out = std::string(options.format == render::plugin::ImageFormat::png ? "png:" : "svg:")
                  + std::string(render::draw::sceneName(scene)) + ":"
                  + std::string(render::display::device(options.environment.device).name) + ":"
                  + std::to_string(at.timeIntervalSinceReferenceDate());
            for (const auto& activity : activities)
                out += ":" + ui::viewJson(activity.minimal);
            warnings.push_back("too tall");
            error = "no " + std::string(render::draw::sceneName(scene));
            return failing != render::draw::sceneName(scene);
        },
    .deflate = nullptr,
};

activity::ActivityViews exampleViews() {
    const auto document = foundation::JsonDocument::parse(
        R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"N"},"contentState":)"
        R"({"mode":"timer","runState":"running","startedAt":100,"endsAt":400,"title":"Tea","detail":"Green",)"
        R"("finishedText":"Done"}})");
    return decodeActivityViews(entry::TessaryLiveActivityBundle().body(),
                               input::ActivityFile::read(document.root()));
}

TEST(PhonePictures, TheFourPicturesInOrderInTheFormatAndEnvironmentAsked) {
    failing.clear();
    const auto views = exampleViews();
    const render::draw::ShownActivity shown = drawing::shownActivity(views, foundation::Date(100), 5);
    EXPECT_EQ(shown.relevanceScore, 5);
    EXPECT_EQ(ui::viewJson(shown.minimal), ui::viewJson(views.view(activity::Presentation::minimal)));
    EXPECT_EQ(ui::viewJson(*shown.expanded.bottom),
              ui::viewJson(views.view(activity::Presentation::expandedBottom)));

    const auto drawn = drawing::drawPhonePictures(
        fakeApi, {&shown, 1}, foundation::Date(160),
        {.encode = {.format = render::plugin::ImageFormat::png,
                    .environment = {.device = render::display::DeviceClass::phone430}}});
    const std::string minimal = ":" + ui::viewJson(shown.minimal);
    const struct {
        std::string_view name, caption;
        std::string bytes;
    } expected[] = {
        {"lockScreen", "lock screen", "png:lockScreen:430:160.000000" + minimal},
        {"expanded", "expanded island", "png:expanded:430:160.000000" + minimal},
        {"compact", "compact island", "png:compact:430:160.000000" + minimal},
        {"minimal", "minimal island", "png:minimal:430:160.000000" + minimal},
    };
    ASSERT_EQ(drawn.pictures.size(), std::size(expected));
    for (std::size_t i = 0; i < drawn.pictures.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(drawn.pictures[i].name, expected[i].name);
        EXPECT_EQ(drawn.pictures[i].caption, expected[i].caption);
        EXPECT_EQ(drawn.pictures[i].bytes, expected[i].bytes);
    }
    EXPECT_EQ(drawn.warnings, std::vector<std::string>{"too tall"}) << "each warning once";

    const std::vector<render::draw::ShownActivity> two{shown, shown};
    const Scene island[] = {Scene::island};
    const auto together = drawing::drawPhonePictures(fakeApi, two, foundation::Date(160), {.scenes = island});
    ASSERT_EQ(together.pictures.size(), 1u);
    EXPECT_EQ(together.pictures[0].bytes, "svg:island:393:160.000000" + minimal + minimal)
        << "SVG on the 393-pt phone unless asked otherwise; every activity handed over";
    EXPECT_EQ(together.pictures[0].caption, "island");
}

TEST(PhonePictures, APictureThatCannotBeDrawnIsAnErrorNamingIt) {
    const render::draw::ShownActivity shown = drawing::shownActivity(exampleViews(), foundation::Date(100));
    for (const std::string picture : {"lockScreen", "expanded", "compact", "minimal"}) {
        failing = picture;
        try {
            (void)drawing::drawPhonePictures(fakeApi, {&shown, 1}, foundation::Date(0));
            ADD_FAILURE() << "no error for " << picture;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(picture + ": no ", 0), 0u) << error.what();
        }
    }
    failing.clear();
}

TEST(PhonePictures, EveryScenesCaption) {
    for (const auto scene : render::draw::allScenes)
        EXPECT_FALSE(drawing::sceneCaption(scene).empty()) << render::draw::sceneName(scene);
    EXPECT_EQ(drawing::sceneCaption(Scene::watch), "watch Smart Stack");
    EXPECT_EQ(drawing::sceneCaption(Scene::carPlay), "CarPlay");
    EXPECT_EQ(drawing::sceneCaption(Scene::standBy), "StandBy");
}

} // namespace
} // namespace tessary::host
