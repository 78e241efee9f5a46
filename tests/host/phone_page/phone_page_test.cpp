// The phone's page served beside the app interface, over loopback, with a renderer that names what it is
// asked to draw: what each surface shows and in which order, pictures drawn once per change whoever asks,
// and the page's event stream.
#include "host/phone/phone.h"
#include "host/phone_page/phone_page.h"
#include "tests/host/phone/http_client.h"
#include "tests/host/phone/pushes.h"
#include "tests/host/phone/temporary_folder.h"

#include <atomic>
#include <event2/event.h>
#include <gtest/gtest.h>
#include <simdjson.h>

namespace tessary::host::phone_page {
namespace {

using namespace phone::testing;
using render::draw::Scene;

// Draws each picture as an SVG that names its scene, the relevance scores of its activities in the
// order it was handed them, and its appearance; fails the scene `failing`.
struct FakeRenderer {
    static inline std::atomic<int> drawn = 0;
    static inline std::atomic<int> failing = -1;

    static bool renderScene(std::span<const render::draw::ShownActivity> activities, Scene scene,
                            foundation::Date, const render::plugin::EncodeOptions& options, std::string& out,
                            std::vector<std::string>&, std::string& error) {
        ++drawn;
        if (static_cast<int>(scene) == failing) {
            error = "no faces";
            return false;
        }
        std::string scores;
        for (const auto& activity : activities)
            scores +=
                (scores.empty() ? "" : " ")
                + (activity.relevanceScore ? std::to_string(*activity.relevanceScore).substr(0, 3) : "none");
        out = "<svg data-scene=\"" + std::string(render::draw::sceneName(scene)) + "\" data-scores=\""
              + scores + "\" data-appearance=\""
              + std::string(render::display::appearanceName(options.environment.appearance)) + "\"/>";
        return true;
    }
    static bool fontFaceRules(const render::svg::FontUsage&, std::string& out, std::string&) {
        out = "/* faces */";
        return true;
    }
    static bool deflate(std::string_view, std::string&, std::string& error) {
        error = "not here";
        return false;
    }
    static constexpr render::plugin::PluginApi api{render::plugin::pluginApiVersion, &renderScene, &deflate,
                                                   &fontFaceRules};
};

const std::string recordingStart = R"({"attributesType":"RecordingActivityAttributes","attributes":)"
                                   + recordingAttributes + R"(,"contentState":)" + recordingState()
                                   + R"(,"pushType":"token"})";

std::string clockStart(double relevanceScore) {
    return R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
           + clockState()
           + (relevanceScore < 0 ? "" : R"(,"relevanceScore":)" + std::to_string(relevanceScore)) + "}";
}

class PhonePageTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    event_base* base = event_base_new();
    std::unique_ptr<phone::Phone> phone = std::make_unique<phone::Phone>(
        base, phone::PhoneOptions{.stateDir = folder.path, .bundleId = bundleId});
    std::uint16_t port = phone->startAppInterface(base, "127.0.0.1", 0);
    std::unique_ptr<PhonePage> page = std::make_unique<PhonePage>(
        base, *phone,
        PhonePageOptions{.summaryJson = R"({"push":"http://127.0.0.1:1"})", .renderer = &FakeRenderer::api});
    std::unique_ptr<LoopThread> loop = std::make_unique<LoopThread>(base);
    HttpClient client{port};
    simdjson::dom::parser parser;

    PhonePageTest() { FakeRenderer::failing = -1; }
    ~PhonePageTest() override {
        loop.reset();
        page.reset();
        phone.reset();
        event_base_free(base);
    }

    std::string start(const std::string& body) {
        const HttpResponse started = client.request("POST", "/app/activities", body);
        EXPECT_EQ(started.status, 200) << started.body;
        return std::string(parser.parse(started.body).value()["id"].get_string().value());
    }
    void call(const std::string& path, const std::string& body) {
        const HttpResponse answered = client.request("POST", path, body);
        EXPECT_EQ(answered.status, 200) << answered.body;
    }
    // The pictures' JSON, as GET /pictures answers it.
    std::string pictures(const std::string& query = "") {
        const HttpResponse answered = client.request("GET", "/pictures" + query);
        EXPECT_EQ(answered.status, 200) << answered.body;
        EXPECT_NE(answered.headers.find("application/json"), std::string::npos);
        return answered.body;
    }
    static std::string ids(simdjson::dom::element surface) {
        std::string all;
        for (const auto id : surface["order"].get_array())
            all += (all.empty() ? "" : " ") + std::string(std::string_view(id));
        return all;
    }
};

TEST_F(PhonePageTest, DrawsEachChangeOnceWhoeverAsks) {
    const std::string id = start(recordingStart);
    const int before = FakeRenderer::drawn;
    const std::string first = pictures();
    // Five surfaces and the one activity's expanded island.
    EXPECT_EQ(FakeRenderer::drawn - before, 6);
    HttpClient another(port);
    const HttpResponse again = another.request("GET", "/pictures");
    EXPECT_EQ(FakeRenderer::drawn - before, 6);
    EXPECT_EQ(double(parser.parse(again.body).value()["drawnAt"]),
              double(parser.parse(first).value()["drawnAt"]));

    (void)pictures("?appearance=light");
    EXPECT_EQ(FakeRenderer::drawn - before, 12);
    (void)pictures();
    EXPECT_EQ(FakeRenderer::drawn - before, 12);

    call("/app/activities/" + id + "/update", R"({"contentState":)" + recordingState("interrupted") + "}");
    const std::string changed = pictures();
    EXPECT_EQ(FakeRenderer::drawn - before, 18);
    EXPECT_EQ(std::uint64_t(parser.parse(changed).value()["generation"]), 2u);
}

TEST_F(PhonePageTest, ShowsEachSurfaceItsActivitiesMostRelevantFirst) {
    const std::string low = start(clockStart(0.2));
    const std::string high = start(clockStart(0.9));
    const std::string none = start(clockStart(-1));
    {
        const auto shown = parser.parse(pictures()).value();
        EXPECT_EQ(ids(shown["lockScreen"]), high + " " + low + " " + none);
        EXPECT_EQ(ids(shown["island"]), high + " " + low + " " + none);
        // The renderer is handed them in that order, which its own (stable) order keeps.
        EXPECT_NE(std::string_view(shown["lockScreen"]["svg"]).find(R"(data-scores="0.9 0.2 none")"),
                  std::string_view::npos);
        // The island shows the first two, minimal; each expands.
        EXPECT_EQ(shown["expanded"].get_array().size(), 2u);
        EXPECT_EQ(std::string_view(shown["expanded"].at(1)["id"]), low);
        EXPECT_EQ(shown["activities"].get_array().size(), 3u);
    }

    // Ended, an activity stays on the lock screen until it is dismissed, and leaves the island at once.
    FakeRenderer::failing = static_cast<int>(Scene::watch);
    call("/app/activities/" + low + "/end", "{}");
    {
        const auto shown = parser.parse(pictures()).value();
        EXPECT_EQ(ids(shown["lockScreen"]), high + " " + low + " " + none);
        EXPECT_EQ(ids(shown["standBy"]), high + " " + low + " " + none);
        EXPECT_EQ(ids(shown["island"]), high + " " + none);
        EXPECT_EQ(ids(shown["carPlay"]), high + " " + none);
        EXPECT_EQ(std::string_view(shown["expanded"].at(1)["id"]), none);
        // A picture that cannot be drawn says why; the others are drawn.
        EXPECT_TRUE(shown["watch"]["svg"].is_null());
        EXPECT_NE(std::string_view(shown["watch"]["error"]).find("no faces"), std::string_view::npos);
        EXPECT_TRUE(shown["island"]["svg"].is_string());
    }

    FakeRenderer::failing = -1;
    call("/app/activities/" + none + "/end", R"({"dismissalPolicy":"immediate"})");
    call("/app/activities/" + high + "/end", R"({"dismissalPolicy":"immediate"})");
    {
        const auto shown = parser.parse(pictures()).value();
        EXPECT_EQ(ids(shown["lockScreen"]), low);
        EXPECT_EQ(ids(shown["island"]), "");
        EXPECT_TRUE(shown["island"]["svg"].is_null());
        EXPECT_EQ(shown["expanded"].get_array().size(), 0u);
    }
}

TEST_F(PhonePageTest, StreamsTheLogThePicturesAndEachChange) {
    const std::string id = start(recordingStart);
    HttpClient stream(port);
    stream.send("GET /page/events?appearance=light HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_NE(stream.readUntil("\r\n\r\n").find("text/event-stream"), std::string::npos);
    (void)stream.readUntil("event: log\ndata: ");
    const auto log = parser.parse(stream.readUntil("\n\n")).value();
    EXPECT_EQ(std::string_view(log["entries"].at(0)["kind"]), "app");
    EXPECT_EQ(std::string_view(log["entries"].at(0)["activityId"]), id);
    (void)stream.readUntil("event: pictures\ndata: ");
    std::string shown = stream.readUntil("\n\n");
    EXPECT_NE(shown.find(R"(data-appearance=\"light\")"), std::string::npos) << shown;
    EXPECT_EQ(std::uint64_t(parser.parse(shown).value()["generation"]), 1u);

    call("/app/activities/" + id + "/tap", "");
    (void)stream.readUntil("data: {\"kind\":\"app\"");
    EXPECT_NE(stream.readUntil("\n\n").find(R"("call":"tap")"), std::string::npos);
    (void)stream.readUntil("event: pictures\ndata: ");
    shown = stream.readUntil("\n\n");
    EXPECT_EQ(std::uint64_t(parser.parse(shown).value()["generation"]), 2u);
    EXPECT_NE(shown.find(R"("phase":"stopped")"), std::string::npos);
}

// Each refusal says why, and the next request is answered.
TEST_F(PhonePageTest, RefusesWhatItCannotServe) {
    const struct {
        const char* method;
        const char* path;
        int status;
        const char* reason;
    } cases[] = {
        {"GET", "/pictures?device=1", 400, "device takes 393, 430"},
        {"GET", "/page/events?zoom=2", 400, "unknown member"},
        {"POST", "/pictures", 405, "the path takes GET"},
        {"POST", "/", 405, "the path takes GET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse answered = client.request(c.method, c.path);
        EXPECT_EQ(answered.status, c.status);
        EXPECT_NE(answered.body.find(c.reason), std::string::npos) << answered.body;
    }
    const HttpResponse fonts = client.request("GET", "/fonts.css");
    EXPECT_EQ(fonts.status, 200);
    const HttpResponse html = client.request("GET", "/");
    EXPECT_EQ(html.status, 200);
    EXPECT_NE(html.headers.find("text/html"), std::string::npos);
    EXPECT_NE(html.body.find(R"("push":"http://127.0.0.1:1")"), std::string::npos);
}

} // namespace
} // namespace tessary::host::phone_page
