#include "host/input/decision_label.h"
#include "host/input/decoded_activity.h"
#include "host/page/gallery_files.h"
#include "host/page/gallery_page.h"
#include "platform/foundation/decoding_error.h"
#include "platform/foundation/json_document.h"
#include "tests/host/tool_run.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::host {
namespace {

namespace fs = std::filesystem;
using foundation::Date;

constexpr double start = 787654321;

recording::RecordingContext recordingContext(recording::Phase phase, std::optional<Date> clockStoppedAt,
                                             bool isStale = false) {
    return {{.noteName = foundation::UnicodeString("Lecture"), .noteID = foundation::UnicodeString("N1")},
            {.phase = phase, .startedAt = Date(start), .clockStoppedAt = clockStoppedAt},
            isStale};
}

TEST(DecisionLabel, NamesTheRecordingDecisions) {
    using recording::Phase;
    const struct {
        const char* name;
        recording::RecordingContext context;
        const char* label;
    } cases[] = {
        {"recording", recordingContext(Phase::recording, std::nullopt),
         "recording · phase recording · badge glows · stop button shown · time keeps counting"},
        {"recording, clock stopped", recordingContext(Phase::recording, Date(start + 60)),
         "recording · phase recording · badge glows · stop button shown · time stands still at "
         "clockStoppedAt"},
        {"interrupted", recordingContext(Phase::interrupted, std::nullopt),
         "recording · phase interrupted · no glow · no stop button · time keeps counting"},
        {"saved, clock stopped", recordingContext(Phase::saved, Date(start + 60)),
         "recording · phase saved · no glow · no stop button · time stands still at clockStoppedAt"},
        {"stale", recordingContext(Phase::stopped, std::nullopt, true),
         "recording · phase stopped · no glow · no stop button · time keeps counting · stale: looks the "
         "same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input::decisionLabel(c.context), c.label);
    }
}

TEST(DecisionLabel, NamesTheClockDecisions) {
    using clock::Mode;
    using clock::RunState;
    const auto context = [](Mode mode, RunState runState, std::optional<double> endsAt,
                            std::optional<double> pausedAt, bool isStale) {
        clock::ClockContext c{{.noteName = foundation::UnicodeString("Thesis")}, {}, isStale};
        c.state.mode = mode;
        c.state.runState = runState;
        c.state.startedAt = Date(start);
        if (endsAt)
            c.state.endsAt = Date(start + *endsAt);
        if (pausedAt)
            c.state.pausedAt = Date(start + *pausedAt);
        return c;
    };
    const auto none = std::nullopt;
    const struct {
        const char* name;
        clock::ClockContext context;
        const char* label;
    } cases[] = {
        {"counts down", context(Mode::timer, RunState::running, 600, none, false),
         "clock · timer · running · counts down to endsAt · badge glows"},
        {"counts up", context(Mode::stopwatch, RunState::running, none, none, false),
         "clock · stopwatch · running · counts up from startedAt · badge glows"},
        {"ends at start", context(Mode::timer, RunState::running, 0, none, false),
         "clock · timer · running · endsAt equal to startedAt: counts up · badge glows"},
        {"ends before start", context(Mode::timer, RunState::running, -60, none, false),
         "clock · timer · running · endsAt before startedAt: counts up · badge glows"},
        {"finished by run state, even paused and ending later",
         context(Mode::pomodoro, RunState::finished, 600, 30, false),
         "clock · pomodoro · finished · finished by run state · readout —"},
        {"finished by stale end date", context(Mode::timer, RunState::running, 600, none, true),
         "clock · timer · running · finished by stale end date · readout —"},
        {"paused and stale with an end date", context(Mode::timer, RunState::paused, 600, 30, true),
         "clock · timer · paused · finished by stale end date · readout —"},
        {"stale without end date", context(Mode::stopwatch, RunState::running, none, none, true),
         "clock · stopwatch · running · counts up from startedAt · stale without end date: not finished · "
         "badge glows"},
        {"paused with pausedAt", context(Mode::timer, RunState::paused, 600, 30, false),
         "clock · timer · paused · counts down to endsAt · stands still at pausedAt"},
        {"paused without pausedAt", context(Mode::pomodoro, RunState::paused, 600, none, false),
         "clock · pomodoro · paused · counts down to endsAt · paused without pausedAt: keeps moving"},
        {"running with pausedAt", context(Mode::stopwatch, RunState::running, none, 30, false),
         "clock · stopwatch · running · counts up from startedAt · running with pausedAt: stands still · "
         "badge glows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input::decisionLabel(c.context), c.label);
    }
}

TEST(DecisionLabel, ReadsActivityFilesAndRejectsUnknownTypes) {
    const auto label = [](const std::string& json) {
        const auto document = foundation::JsonDocument::parse(json);
        return decodeActivity(input::ActivityFile::read(document.root())).decisionLabel();
    };
    EXPECT_EQ(label(R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},)"
                    R"("contentState":{"mode":"timer","runState":"running","startedAt":1,"endsAt":9,)"
                    R"("title":"","detail":"","finishedText":""},"isStale":true})"),
              "clock · timer · running · finished by stale end date · readout —");
    EXPECT_THROW((void)label(R"({"attributesType":"Other","attributes":{},"contentState":{}})"),
                 foundation::DecodingError);
    EXPECT_THROW(
        (void)label(R"({"attributesType":"RecordingActivityAttributes","attributes":{"noteName":"N"},)"
                    R"("contentState":{}})"),
        foundation::DecodingError);
}

TEST(GalleryPage, EscapesEveryTextOutsideThePictures) {
    const page::GalleryPage page{
        .sections =
            {
                {.name = "<b>a&b.json",
                 .label = "clock \"x\"",
                 .renderedAt = 12.5,
                 .pictures = {{"lock <screen>", "<svg id=\"p\"/>"}}},
                {.name = "bad.json", .error = "Unknown attributes type \"<script>alert(1)</script>\"."},
            },
    };
    const std::string html = galleryPage(page);
    EXPECT_NE(html.find("<h2>&lt;b&gt;a&amp;b.json</h2>"), std::string::npos);
    EXPECT_NE(html.find("clock &quot;x&quot;"), std::string::npos);
    EXPECT_NE(html.find("<figcaption>lock &lt;screen&gt;</figcaption>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("<svg id=\"p\"/>"), std::string::npos) << "pictures go in as they are";
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    EXPECT_EQ(html.find("</script>\\"), std::string::npos);
}

// The text between <script type="application/json" id="gallery-data"> and its </script>.
std::string pageDataOf(const std::string& html) {
    constexpr std::string_view open = "<script type=\"application/json\" id=\"gallery-data\">";
    const auto begin = html.find(open);
    if (begin == std::string::npos)
        return {};
    const auto from = begin + open.size();
    return html.substr(from, html.find("</script>", from) - from);
}

// The page's markup, before its data and scripts.
std::string markupOf(const std::string& html) {
    return html.substr(0, html.find("<script type=\"application/json\""));
}

TEST(GalleryPage, HandsItsDataToThePageAsJsonThatCannotEndItsScript) {
    const page::GalleryPage page{
        .sections = {{.name = "a.json", .renderedAt = 12.5, .data = {{"segments", R"([1,2])"}}},
                     {.name = "</script><b>", .error = "does not decode: \"</script>\" & more"}},
        .data = {{"environments", R"({"device":"393"})"}},
    };
    const std::string data = pageDataOf(galleryPage(page));
    EXPECT_EQ(data, R"({"sections":[{"name":"a.json","renderedAt":12.5,"segments":[1,2]},)"
                    R"({"name":"\u003c/script\u003e\u003cb\u003e","error":"does not decode: )"
                    R"(\"\u003c/script\u003e\" \u0026 more"}],"environments":{"device":"393"}})");
    const auto parsed = foundation::JsonDocument::parse(data);
    EXPECT_EQ(parsed.root()["sections"].get_array().size(), 2u) << "and is JSON all the same";
}

TEST(GalleryPage, ContentsLinkEverySectionByAnIdOfItsOwn) {
    const page::GalleryPage page{
        .sections = {{.name = "Timer <1>.jsonl", .renderedAt = 1},
                     {.name = "timer-1.jsonl", .renderedAt = 1},
                     {.name = "\u30bf\u30a4\u30de\u30fc.json", .error = "does not decode"},
                     {.name = "", .renderedAt = 1}},
    };
    const std::string html = markupOf(galleryPage(page));
    const std::string contents = html.substr(html.find("<nav class=\"contents\""));
    EXPECT_LT(html.find("</header>"), html.find("<nav class=\"contents\""));
    EXPECT_LT(html.find("</nav>"), html.find("<main>")) << "above the sections";
    EXPECT_NE(contents.find("<summary>Contents (4)</summary>"), std::string::npos);
    const struct {
        const char* id;
        const char* link; // the entry in the contents
    } entries[] = {
        {"timer-1-jsonl", "<li><a href=\"#timer-1-jsonl\">Timer &lt;1&gt;.jsonl</a></li>"},
        {"timer-1-jsonl-2", "<li><a href=\"#timer-1-jsonl-2\">timer-1.jsonl</a></li>"},
        {"json", "<li class=\"failed\"><a href=\"#json\">\u30bf\u30a4\u30de\u30fc.json</a> <span>(not "
                 "drawn)</span></li>"},
        {"section-4", "<li><a href=\"#section-4\"></a></li>"},
    };
    for (std::size_t index = 0; index < std::size(entries); ++index) {
        SCOPED_TRACE(entries[index].id);
        EXPECT_NE(contents.find(entries[index].link), std::string::npos) << contents;
        EXPECT_NE(html.find("<section data-section=\"" + std::to_string(index) + "\" id=\""
                            + entries[index].id + "\">"),
                  std::string::npos);
    }
    EXPECT_EQ(markupOf(page::galleryPage({})).find("<nav"), std::string::npos)
        << "no contents without sections";
}

TEST(GalleryPage, EveryStyleSheetAndScriptStaysInItsElement) {
    std::size_t scripts = 0;
    for (const auto& [name, content] : page::galleryFiles()) {
        SCOPED_TRACE(name);
        std::string lower(content);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower.find("</script"), std::string::npos);
        EXPECT_EQ(lower.find("</style"), std::string::npos);
        EXPECT_EQ(lower.find("<!--"), std::string::npos);
        scripts += name.ends_with(".js");
    }
    ASSERT_GE(page::galleryFiles().size(), 2u);
    EXPECT_EQ(page::galleryFiles()[0].first, "page.css");
    EXPECT_EQ(page::galleryFiles()[1].first, "page.js") << "the core comes before the parts that build on it";
    const std::string html = page::galleryPage({});
    std::size_t elements = 0;
    for (auto at = html.find("<script>"); at != std::string::npos; at = html.find("<script>", at + 1))
        ++elements;
    EXPECT_EQ(elements, scripts);
}

// Runs `tessary-live-activity ARGS` from the source folder.
testing_support::ToolRun run(const std::string& arguments) {
    return testing_support::runTool(arguments);
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The markup of the sections whose heading is one of `names`, one after the other.
std::string sectionsNamed(const std::string& markup, std::initializer_list<std::string> names) {
    std::string out;
    for (auto at = markup.find("<section "); at != std::string::npos;) {
        const auto end = markup.find("</section>", at);
        const std::string section = markup.substr(at, end - at);
        for (const auto& name : names)
            if (section.find("<h2>" + name + "</h2>") != std::string::npos)
                out += section;
        at = markup.find("<section ", end);
    }
    return out;
}

// The rows after the examples' sections.
const std::initializer_list<std::string> rowNames{"watch Smart Stack", "CarPlay", "StandBy",
                                                  "a recording and a pomodoro together"};

class DemoCommand : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tessary-demo-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "script-note.json")
            << R"({"attributesType":"RecordingActivityAttributes","attributes":{"noteID":"N1",)"
               R"("noteName":"<script>"},"contentState":{"statusText":"Recording","phase":"recording",)"
               R"("stopTitle":"Stop","startedAt":787654321}})";
        std::ofstream(folder_ / "broken.json") << R"({"attributesType":"RecordingActivityAttributes"})";
    }
    void TearDown() override { fs::remove_all(folder_); }

    [[nodiscard]] std::string gallery() const { return (folder_ / "gallery").string(); }
    [[nodiscard]] std::string page() const { return readFile(folder_ / "gallery" / "index.html"); }
    [[nodiscard]] std::string example(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(DemoCommand, DrawsEachExampleInItsOwnSectionWithTickingTimers) {
    const auto result = run("demo -o '" + gallery() + "' examples/clock-paused-with-paused-at.json '"
                            + example("script-note.json") + "'");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, gallery() + "/index.html\n");
    const std::string html = page();
    const std::string markup = markupOf(html);

    EXPECT_EQ(count(markup, "<section "), 6u) << "both examples, then the four rows";
    const std::string data = pageDataOf(html);
    EXPECT_NE(
        html.find("<h2>clock-paused-with-paused-at.json</h2>\n<p class=\"label\">clock · timer · paused · "
                  "counts down to endsAt · stands still at pausedAt</p>"),
        std::string::npos);
    // Both drawn 5 min 30 s after their start, which the page says at the top and in each section; the
    // rows at the same moment.
    EXPECT_EQ(count(data, "\"renderedAt\":787654651"), 6u);
    EXPECT_NE(markup.find("<header>"), std::string::npos);
    EXPECT_NE(
        markup.find(
            "<p class=\"moment\">Drawn at each example&#39;s start +5m30s (--at +5m30s)</p>\n</header>"),
        std::string::npos);
    EXPECT_EQ(count(markup, "<p class=\"moment\">drawn at <time>2025-12-17T08:57:31Z</time></p>"), 6u);
    const std::string examples =
        sectionsNamed(markup, {"clock-paused-with-paused-at.json", "script-note.json"});
    EXPECT_EQ(count(examples, "<figure>"), 8u) << "four pictures each";
    const std::string rows = sectionsNamed(markup, rowNames);
    EXPECT_EQ(count(rows, "<figure>"), 8u) << "watch, CarPlay and StandBy of each, the two together on the "
                                              "lock screen and the island";
    EXPECT_NE(rows.find("<figcaption>script-note.json</figcaption>"), std::string::npos);
    EXPECT_NE(rows.find("<figcaption>island</figcaption>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos) << "the note name shows as text";
    EXPECT_EQ(count(markup, "<script"), 0u) << "the note name shows as text";

    // Every timer text carries what the page's script needs to tick it, the pause only where paused.
    const std::regex timerText("<text [^>]*data-timer-start=[^>]*>");
    std::size_t timers = 0;
    for (auto it = std::sregex_iterator(examples.begin(), examples.end(), timerText);
         it != std::sregex_iterator(); ++it) {
        const std::string tag = it->str();
        SCOPED_TRACE(tag);
        ++timers;
        for (const char* attribute : {"data-box=\"", "data-timer-end=\"", "data-timer-counts-down=\"",
                                      "data-timer-shows-hours=\"true\""})
            EXPECT_NE(tag.find(attribute), std::string::npos) << attribute;
    }
    EXPECT_EQ(timers, 6u) << "lock screen, expanded and compact readouts of both examples";
    EXPECT_EQ(count(examples, "data-timer-pause=\"787654741\""), 3u) << "the paused clock's three readouts";
}

TEST_F(DemoCommand, AnExampleThatFailsGetsAnErrorBoxAndStatusOne) {
    const auto result =
        run("demo -o '" + gallery() + "' '" + example("broken.json") + "' examples/recording-saved.json");
    EXPECT_EQ(result.status, 1);
    const std::string html = markupOf(page());
    EXPECT_EQ(count(html, "<section"), 5u)
        << "both, then the watch, CarPlay and StandBy rows of the recording";
    EXPECT_NE(html.find("<h2>broken.json</h2>\n<div class=\"error\" role=\"alert\">does not decode: "),
              std::string::npos);
    EXPECT_NE(html.find("<h2>recording-saved.json</h2>"), std::string::npos);
    EXPECT_EQ(count(sectionsNamed(html, {"recording-saved.json"}), "<figure>"), 4u);
    EXPECT_EQ(count(sectionsNamed(html, rowNames), "<figure>"), 3u);
}

// A file name that is not UTF-8 gets its section with the name escaped, and the page is written.
TEST_F(DemoCommand, AFileNameThatIsNotUtf8IsShownEscaped) {
    fs::copy_file(TESSARY_SOURCE_DIR "/examples/recording-saved.json", folder_ / "saved\xff.json");
    const auto result = run("demo -o '" + gallery() + "' '" + example("saved\xff.json") + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(markupOf(page()).find("<h2>saved\\x{ff}.json</h2>"), std::string::npos);
}

TEST_F(DemoCommand, ATimelinesPicturesGrowWithWhatItShowsNotWithItsPushes) {
    // A pomodoro paused and resumed over and over: two content states, each sent many times.
    const auto timeline = [&](const char* name, int updates) {
        std::ofstream file(folder_ / name);
        const std::string state = R"({"mode":"pomodoro","runState":"running","startedAt":787654321,)"
                                  R"("endsAt":787655821,"title":"Focus","detail":"","finishedText":"Break"})";
        std::string paused = state;
        paused.replace(paused.find("running"), 7, "paused");
        paused.insert(paused.size() - 1, R"(,"pausedAt":787654400)");
        file
            << R"({"aps":{"timestamp":1765961521,"event":"start","attributes-type":"ClockActivityAttributes",)"
               R"("attributes":{"noteName":"N"},"alert":{"title":"Focus"},"content-state":)"
            << state << "}}\n";
        for (int i = 1; i <= updates; ++i)
            file << R"({"aps":{"timestamp":)" << 1765961521 + 10 * i
                 << R"(,"event":"update","content-state":)" << (i % 2 ? paused : state) << "}}\n";
        return example(name);
    };
    std::vector<std::size_t> figures, segments;
    for (const auto& [name, updates] : {std::pair{"few.jsonl", 4}, {"many.jsonl", 400}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(run("demo -o '" + gallery() + "' '" + timeline(name, updates) + "'").status, 0);
        const std::string html = page();
        const std::string section = sectionsNamed(markupOf(html), {name});
        figures.push_back(count(section, "<figure data-group="));
        segments.push_back(count(pageDataOf(html), "\"group\":"));
    }
    EXPECT_EQ(figures[0], figures[1]) << "the same two looks, however often they are sent";
    EXPECT_EQ(figures[0], 4u + 4u + 1u) << "each look's lock screen and island, and the ended lock screen";
    EXPECT_GT(segments[1], 400u) << "every segment still says which look it shows";
}

TEST_F(DemoCommand, AStartThePhoneDropsShowsWhyInItsBox) {
    std::ofstream(folder_ / "no-alert.jsonl")
        << R"({"aps":{"timestamp":1765961521,"event":"start","attributes-type":"ClockActivityAttributes",)"
           R"("attributes":{"noteName":"N"},"content-state":{"mode":"timer","runState":"running",)"
           R"("startedAt":787654321,"title":"T","detail":"","finishedText":"Done"}}})"
        << "\n";
    const auto result = run("demo -o '" + gallery() + "' '" + example("no-alert.jsonl") + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(markupOf(page()).find(
                  "the phone never shows this activity: the phone drops its start: a start without"),
              std::string::npos);
}

TEST_F(DemoCommand, OpensInTheEnvironmentAskedWithEveryOtherSettingBeside) {
    ASSERT_EQ(run("demo -o '" + gallery() + "' --device 430 --appearance light examples/recording-saved.json")
                  .status,
              0);
    const std::string html = page();
    EXPECT_NE(markupOf(html).find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"408\""),
              std::string::npos);
    const auto document = foundation::JsonDocument::parse(pageDataOf(html));
    const simdjson::dom::element environments = document.root()["environments"].value_unsafe();
    EXPECT_EQ(simdjson::minify(environments["base"].value_unsafe()),
              R"({"device":"430","appearance":"light","layoutDirection":"leftToRight","textSize":"large"})");
    std::vector<std::string> variants;
    const simdjson::dom::object variantMembers = environments["variants"].get_object().value_unsafe();
    for (const auto member : variantMembers)
        variants.emplace_back(member.key);
    EXPECT_EQ(variants.size(), 1u + 2u + 1u + 11u) << "every setting but the base's, one axis at a time";
    for (const char* key : {"device=393", "appearance=dark", "appearance=alwaysOn",
                            "layoutDirection=rightToLeft", "textSize=xSmall", "textSize=accessibility5"})
        EXPECT_NE(std::ranges::find(variants, key), variants.end()) << key;
    EXPECT_EQ(std::ranges::find(variants, "device=430"), variants.end());
    std::vector<std::string> axes;
    const simdjson::dom::array axisList = environments["axes"].get_array().value_unsafe();
    for (const auto axis : axisList)
        axes.emplace_back(axis["name"].get_string().value_unsafe());
    EXPECT_EQ(axes, (std::vector<std::string>{"device", "appearance", "layoutDirection", "textSize"}));
}

TEST_F(DemoCommand, SaysTheMomentEveryExampleIsDrawnAt) {
    const struct {
        const char* at;
        const char* line;
    } cases[] = {
        {"2025-12-17T09:00:00Z", "Drawn at 2025-12-17T09:00:00Z (--at 2025-12-17T09:00:00Z)"},
        {"787654861", "Drawn at 2025-12-17T09:01:01Z (--at 787654861)"},
        {"-10s", "Drawn at each example&#39;s start -10s (--at -10s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_EQ(run("demo -o '" + gallery() + "' --at " + c.at + " examples/recording-saved.json").status,
                  0);
        EXPECT_NE(page().find(std::string("<p class=\"moment\">") + c.line + "</p>"), std::string::npos);
    }
}

// Without --at, an example whose timer has stopped by 5 min 30 s, though it runs before, is drawn at a
// moment of its own, which the top of the page names; --at draws every example at the moment it gives.
TEST_F(DemoCommand, DrawsAnExampleThatWouldStandStillAtAMomentOfItsOwn) {
    ASSERT_EQ(
        run("demo -o '" + gallery() + "' examples/clock-timer-running.json examples/recording-saved.json")
            .status,
        0);
    std::string html = page();
    EXPECT_NE(pageDataOf(html).find(R"({"name":"clock-timer-running.json","renderedAt":787654471})"),
              std::string::npos)
        << "half its 5 minutes";
    EXPECT_NE(pageDataOf(html).find(R"({"name":"recording-saved.json","renderedAt":787654651})"),
              std::string::npos);
    EXPECT_NE(html.find("<p class=\"moment\">Drawn at each example&#39;s start +5m30s (--at +5m30s); "
                        "clock-timer-running.json at +2m30s, where a timer of theirs runs</p>"),
              std::string::npos);

    ASSERT_EQ(run("demo -o '" + gallery() + "' --at +5m30s examples/clock-timer-running.json").status, 0);
    html = page();
    EXPECT_NE(pageDataOf(html).find(R"({"name":"clock-timer-running.json","renderedAt":787654651})"),
              std::string::npos);
    EXPECT_NE(html.find("<p class=\"moment\">Drawn at each example&#39;s start +5m30s (--at +5m30s)</p>"),
              std::string::npos);
}

TEST_F(DemoCommand, UsageErrorsWriteNoPage) {
    for (const std::string arguments :
         {"--at tomorrow", "--no-such-option", "--device 390", "--text-size huge"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run("demo -o '" + gallery() + "' " + arguments + " examples/recording-saved.json").status,
                  2);
        EXPECT_FALSE(fs::exists(folder_ / "gallery"));
    }
}

TEST_F(DemoCommand, DrawsEveryBundledExampleByDefault) {
    ASSERT_EQ(run("demo -o '" + gallery() + "'").status, 0);
    std::size_t examples = 0;
    for (const auto& entry : fs::directory_iterator(TESSARY_SOURCE_DIR "/examples"))
        examples += entry.path().extension() == ".json";
    std::size_t timelines = 0;
    for (const auto& entry : fs::directory_iterator(TESSARY_SOURCE_DIR "/examples/timelines"))
        timelines += entry.path().extension() == ".jsonl";
    const std::string html = page();
    EXPECT_EQ(count(pageDataOf(html), "\"renderedAt\":"), examples + timelines + 4) << "and the four rows";
    EXPECT_EQ(count(pageDataOf(html), "\"life\":"), timelines);
    EXPECT_LT(html.find("<h2>pomodoro-stale-at-its-end.jsonl</h2>"),
              html.find("<h2>clock-empty-detail.json</h2>"))
        << "the timelines first";

    // Every face the pictures name is embedded once, in the page's style, and no picture carries its own.
    std::set<std::string> named;
    const std::regex family("font-family=\"'(tessary-[^']+)'");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), family); it != std::sregex_iterator(); ++it)
        named.insert((*it)[1]);
    EXPECT_GE(named.size(), 2u) << "the regular and semibold faces at least";
    const std::string style = html.substr(0, html.find("</style>"));
    for (const auto& name : named)
        EXPECT_EQ(count(style, "@font-face{font-family:\"" + name + "\""), 1u) << name;
    EXPECT_EQ(count(html, "@font-face"), named.size());
    EXPECT_EQ(count(html, "class=\"error\""), 0u);
}

} // namespace
} // namespace tessary::host
