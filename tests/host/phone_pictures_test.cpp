#include "entry/tessary_live_activity_bundle.h"
#include "host/activity_views.h"
#include "host/phone_pictures.h"
#include "platform/foundation/json_document.h"
#include "platform/ui/view_json.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace tessary::host {
namespace {

using activity::Presentation;

// A renderer that "draws" a picture as the names and JSON of the views it was handed, so the test sees
// which view went into which picture. `failing` names the one call that fails.
std::string failing;

std::string described(const std::string& call, const std::optional<ui::View>& view) {
    return call + (view ? ui::viewJson(*view) : "none") + ";";
}

bool format(const render::EncodeOptions& options, std::string& out) {
    out += options.format == render::ImageFormat::png ? "png:" : "svg:";
    return true;
}

const render::PluginApi fakeApi{
    .version = render::pluginApiVersion,
    .renderPresentation =
        [](const ui::View& view, Presentation presentation, foundation::Date at,
           const render::EncodeOptions& options, std::string& out, std::string& error) {
            out.clear();
            format(options, out);
            out += described(std::string(activity::presentationName(presentation)), view)
                   + std::to_string(at.timeIntervalSinceReferenceDate());
            error = "no " + std::string(activity::presentationName(presentation));
            return failing != activity::presentationName(presentation);
        },
    .renderExpandedIsland =
        [](const render::ExpandedRegions& regions, foundation::Date, const render::EncodeOptions& options,
           std::string& out, std::string& error) {
            out.clear();
            format(options, out);
            out += described("leading", regions.leading) + described("trailing", regions.trailing)
                   + described("bottom", regions.bottom);
            error = "no island";
            return failing != "expanded";
        },
    .renderCompactIsland =
        [](const std::optional<ui::View>& leading, const std::optional<ui::View>& trailing, foundation::Date,
           const render::EncodeOptions& options, std::string& out, std::string& error) {
            out.clear();
            format(options, out);
            out += described("leading", leading) + described("trailing", trailing);
            error = "no island";
            return failing != "compact";
        },
};

activity::ActivityViews exampleViews() {
    const auto document = foundation::JsonDocument::parse(
        R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"N"},"contentState":)"
        R"({"mode":"timer","runState":"running","startedAt":100,"endsAt":400,"title":"Tea","detail":"Green",)"
        R"("finishedText":"Done"}})");
    return decodeActivityViews(entry::TessaryLiveActivityBundle().body(),
                               ActivityFile::read(document.root()));
}

TEST(PhonePictures, TheFourPicturesInOrderEachFromItsOwnViews) {
    failing.clear();
    const auto views = exampleViews();
    const auto view = [&](Presentation p) {
        return std::optional<ui::View>(views.view(p));
    };
    const auto pictures = drawPhonePictures(fakeApi, views, foundation::Date(160),
                                            {.encode = {.format = render::ImageFormat::png}});
    ASSERT_EQ(pictures.size(), 4u);
    const struct {
        std::string_view name, caption;
        std::string bytes;
    } expected[] = {
        {"lockScreen", "lock screen",
         "png:" + described("lockScreen", view(Presentation::lockScreen)) + "160.000000"},
        {"expanded", "expanded island",
         "png:" + described("leading", view(Presentation::expandedLeading))
             + described("trailing", view(Presentation::expandedTrailing))
             + described("bottom", view(Presentation::expandedBottom))},
        {"compact", "compact island",
         "png:" + described("leading", view(Presentation::compactLeading))
             + described("trailing", view(Presentation::compactTrailing))},
        {"minimal", "minimal island",
         "png:" + described("minimal", view(Presentation::minimal)) + "160.000000"},
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(pictures[i].name, expected[i].name);
        EXPECT_EQ(pictures[i].caption, expected[i].caption);
        EXPECT_EQ(pictures[i].bytes, expected[i].bytes);
    }
    EXPECT_EQ(drawPhonePictures(fakeApi, views, foundation::Date(160)).front().bytes.substr(0, 4), "svg:")
        << "SVG unless asked otherwise";
}

TEST(PhonePictures, APictureThatCannotBeDrawnIsAnErrorNamingIt) {
    const auto views = exampleViews();
    for (const std::string picture : {"lockScreen", "expanded", "compact", "minimal"}) {
        failing = picture;
        try {
            (void)drawPhonePictures(fakeApi, views, foundation::Date(0));
            ADD_FAILURE() << "no error for " << picture;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(picture + ": no ", 0), 0u) << error.what();
        }
    }
    failing.clear();
}

} // namespace
} // namespace tessary::host
