#include "platform/activity/live_activity_intent.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/text.h"
#include "platform/ui/view_json.h"
#include "platform/ui/view_nodes.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tessary::ui {
namespace {

using foundation::ClosedDateRange;
using foundation::Date;
using foundation::JsonWriter;

// An app view with fields of every common kind; `glowing` does not reach its body.
struct Badge {
    static constexpr std::string_view viewName = "Badge";
    double size;
    Color tint;
    bool glowing;
    [[nodiscard]] View body() const { return Circle().fill(tint).frame({.width = size, .height = size}); }
    [[nodiscard]] Fields fields() const { return {{"size", size}, {"tint", tint}, {"glowing", glowing}}; }
};

struct StopIntent {
    static constexpr std::string_view typeName = "StopIntent";
    static constexpr bool openAppWhenRun = false;
    static std::string title() { return "Stop"; }
    [[nodiscard]] activity::IntentResult perform() const { return {}; }
};

constexpr double start = 787654321;

View timer(std::optional<Date> pause, bool countsDown) {
    return Text::timer(ClosedDateRange{Date(start), Date(start + 600)}, pause, countsDown, true);
}

struct DumpCase {
    const char* name;
    std::function<View()> view;
    const char* expected;
};

void PrintTo(const DumpCase& c, std::ostream* os) {
    *os << c.name;
}

std::string caseName(const testing::TestParamInfo<DumpCase>& param) {
    return param.param.name;
}

class ViewJson : public testing::TestWithParam<DumpCase> {};

TEST_P(ViewJson, WritesTheNodeWithItsArguments) {
    EXPECT_EQ(viewJson(GetParam().view()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, ViewJson,
    testing::Values(
        DumpCase{"HStackLeavesOutAnAbsentChild",
                 [] {
                     return HStack({.alignment = VerticalAlignment::center, .spacing = 13},
                                   {Text::verbatim("Note"), std::nullopt, Image::system("waveform")});
                 },
                 R"({"type":"HStack","alignment":"center","spacing":13,"children":[)"
                 R"({"type":"Text","verbatim":"Note"},{"type":"Image","systemName":"waveform"}]})"},
        DumpCase{"VStack",
                 [] {
                     return VStack({.alignment = HorizontalAlignment::trailing, .spacing = 2.5},
                                   {Image::named("AppIconImage")});
                 },
                 R"({"type":"VStack","alignment":"trailing","spacing":2.5,"children":[)"
                 R"({"type":"Image","name":"AppIconImage"}]})"},
        DumpCase{"EmptyVStack", [] { return VStack({.alignment = HorizontalAlignment::leading}, {}); },
                 R"({"type":"VStack","alignment":"leading","spacing":0,"children":[]})"},
        DumpCase{"VerbatimTextEscaped", [] { return Text::verbatim("Say \"hi\"\n"); },
                 R"({"type":"Text","verbatim":"Say \"hi\"\n"})"},
        DumpCase{"LocalizedText",
                 [] {
                     return View(Node{TextNode{TextNode::Localized{"—", "Done"}}});
                 },
                 R"({"type":"Text","localizationKey":"—","resolved":"Done"})"},
        DumpCase{"RunningTimer", [] { return timer(std::nullopt, false); },
                 R"({"type":"Text","timerInterval":[787654321,787654921],"pauseTime":null,)"
                 R"("countsDown":false,"showsHours":true})"},
        DumpCase{"PausedTimer", [] { return timer(Date(start + 90.5), true); },
                 R"({"type":"Text","timerInterval":[787654321,787654921],"pauseTime":787654411.5,)"
                 R"("countsDown":true,"showsHours":true})"},
        DumpCase{"Circle", [] { return Circle(); }, R"({"type":"Circle"})"},
        DumpCase{"Capsule", [] { return Capsule(RoundedCornerStyle::continuous); },
                 R"({"type":"Capsule","style":"continuous"})"},
        DumpCase{"RoundedRectangle", [] { return RoundedRectangle(12, RoundedCornerStyle::continuous); },
                 R"({"type":"RoundedRectangle","cornerRadius":12,"style":"continuous"})"},
        DumpCase{"Button", [] { return Button(StopIntent{}, Text::verbatim("Stop")); },
                 R"({"type":"Button","intent":"StopIntent","label":{"type":"Text","verbatim":"Stop"}})"},
        DumpCase{"AppViewWithFieldsAndBody",
                 [] {
                     return View(Badge{46, Color::sRGB(1, 0.27, 0.23), true});
                 },
                 R"({"type":"Badge","size":46,"tint":{"colorSpace":"sRGB","red":1,"green":0.27,"blue":0.23,)"
                 R"("opacity":1},"glowing":true,"body":{"type":"frame","width":46,"height":46,)"
                 R"("alignment":"center","content":{"type":"fill","color":{"colorSpace":"sRGB","red":1,)"
                 R"("green":0.27,"blue":0.23,"opacity":1},"content":{"type":"Circle"}}}})"}),
    caseName);

// Every modifier once, each around a circle: {"type": <modifier>, <arguments>, "content": circle}.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, ViewJson,
    testing::Values(
        DumpCase{"Padding", [] { return Circle().padding(EdgeSet::horizontal, 16); },
                 R"({"type":"padding","edges":"horizontal","length":16,"content":{"type":"Circle"}})"},
        DumpCase{"PaddingOnEdgesWithoutAName",
                 [] { return Circle().padding(EdgeSet(int(EdgeSet::top) | int(EdgeSet::trailing)), 4); },
                 R"({"type":"padding","edges":["top","trailing"],"length":4,"content":{"type":"Circle"}})"},
        DumpCase{"FixedFrame",
                 [] {
                     return Circle().frame(
                         {.width = 20, .height = 20.5, .alignment = Alignment::bottomTrailing});
                 },
                 R"({"type":"frame","width":20,"height":20.5,"alignment":"bottomTrailing",)"
                 R"("content":{"type":"Circle"}})"},
        DumpCase{"FlexibleFrameUnbounded",
                 [] {
                     return Circle().frame(
                         {.minWidth = 0, .maxWidth = infinity, .alignment = Alignment::leading});
                 },
                 R"({"type":"frame","minWidth":0,"maxWidth":"infinity","alignment":"leading",)"
                 R"("content":{"type":"Circle"}})"},
        DumpCase{"FrameWithEveryBound",
                 [] {
                     return Circle().frame({.minWidth = 1,
                                            .idealWidth = 2,
                                            .maxWidth = 3,
                                            .minHeight = 4,
                                            .idealHeight = 5,
                                            .maxHeight = infinity,
                                            .alignment = Alignment::topLeading});
                 },
                 R"({"type":"frame","minWidth":1,"idealWidth":2,"maxWidth":3,"minHeight":4,"idealHeight":5,)"
                 R"("maxHeight":"infinity","alignment":"topLeading","content":{"type":"Circle"}})"},
        DumpCase{"Font", [] { return Circle().font(Font::caption); },
                 R"({"type":"font","font":{"textStyle":"caption"},"content":{"type":"Circle"}})"},
        DumpCase{"ForegroundStyle", [] { return Circle().foregroundStyle(Color::white.opacity(0.62)); },
                 R"({"type":"foregroundStyle","color":{"named":"white","opacity":0.62},)"
                 R"("content":{"type":"Circle"}})"},
        DumpCase{"LineLimit", [] { return Circle().lineLimit(1); },
                 R"({"type":"lineLimit","number":1,"content":{"type":"Circle"}})"},
        DumpCase{"MinimumScaleFactor", [] { return Circle().minimumScaleFactor(0.75); },
                 R"({"type":"minimumScaleFactor","factor":0.75,"content":{"type":"Circle"}})"},
        DumpCase{"MultilineTextAlignment",
                 [] { return Circle().multilineTextAlignment(TextAlignment::trailing); },
                 R"({"type":"multilineTextAlignment","alignment":"trailing","content":{"type":"Circle"}})"},
        DumpCase{"MonospacedDigit", [] { return Circle().monospacedDigit(); },
                 R"({"type":"monospacedDigit","content":{"type":"Circle"}})"},
        DumpCase{"FixedSize", [] { return Circle().fixedSize(true, false); },
                 R"({"type":"fixedSize","horizontal":true,"vertical":false,"content":{"type":"Circle"}})"},
        DumpCase{"OverlayAfterItsContent",
                 [] { return Circle().overlay(Image::system("mic.fill"), Alignment::topTrailing); },
                 R"({"type":"overlay","alignment":"topTrailing","content":{"type":"Circle"},)"
                 R"("overlay":{"type":"Image","systemName":"mic.fill"}})"},
        DumpCase{"BackgroundAfterItsContent",
                 [] { return Text::verbatim("Stop").background(Capsule().fill(Color::red)); },
                 R"({"type":"background","alignment":"center","content":{"type":"Text","verbatim":"Stop"},)"
                 R"("background":{"type":"fill","color":{"named":"red"},)"
                 R"("content":{"type":"Capsule","style":"circular"}}})"},
        DumpCase{"ClipShape", [] { return Image::named("AppIconImage").clipShape(Circle()); },
                 R"({"type":"clipShape","shape":{"type":"Circle"},)"
                 R"("content":{"type":"Image","name":"AppIconImage"}})"},
        DumpCase{"Fill", [] { return Circle().fill(Color::green); },
                 R"({"type":"fill","color":{"named":"green"},"content":{"type":"Circle"}})"},
        DumpCase{"StrokeBorder", [] { return Circle().strokeBorder(Color::sRGB(0.1, 0.1, 0.11), 2); },
                 R"({"type":"strokeBorder","color":{"colorSpace":"sRGB","red":0.1,"green":0.1,"blue":0.11,)"
                 R"("opacity":1},"lineWidth":2,"content":{"type":"Circle"}})"},
        DumpCase{"Blur", [] { return Circle().blur(8); },
                 R"({"type":"blur","radius":8,"opaque":false,"content":{"type":"Circle"}})"},
        DumpCase{"Opacity", [] { return Circle().opacity(0.5); },
                 R"({"type":"opacity","opacity":0.5,"content":{"type":"Circle"}})"},
        DumpCase{"Resizable", [] { return Image::named("AppIconImage").resizable(); },
                 R"({"type":"resizable","capInsets":{"top":0,"leading":0,"bottom":0,"trailing":0},)"
                 R"("resizingMode":"stretch","content":{"type":"Image","name":"AppIconImage"}})"},
        DumpCase{
            "Interpolation",
            [] { return Image::named("AppIconImage").interpolation(View::Interpolation::high); },
            R"({"type":"interpolation","interpolation":"high","content":{"type":"Image","name":"AppIconImage"}})"},
        DumpCase{"ButtonStyle", [] { return Circle().buttonStyle(View::ButtonStyle::plain); },
                 R"({"type":"buttonStyle","style":"plain","content":{"type":"Circle"}})"},
        DumpCase{"ActivityBackgroundTint",
                 [] { return Circle().activityBackgroundTint(Color::sRGBWhite(0.72)); },
                 R"({"type":"activityBackgroundTint","color":{"colorSpace":"sRGB","white":0.72,"opacity":1},)"
                 R"("content":{"type":"Circle"}})"},
        DumpCase{"ActivitySystemActionForegroundColor",
                 [] { return Circle().activitySystemActionForegroundColor(Color::white); },
                 R"({"type":"activitySystemActionForegroundColor","color":{"named":"white"},)"
                 R"("content":{"type":"Circle"}})"},
        DumpCase{"ModifiersNestFirstAppliedInnermost",
                 [] { return Circle().opacity(0.5).padding(EdgeSet::all, 1); },
                 R"({"type":"padding","edges":"all","length":1,"content":{"type":"opacity","opacity":0.5,)"
                 R"("content":{"type":"Circle"}}})"}),
    caseName);

TEST(ViewJsonAtAMoment, EveryTimerTextCarriesItsText) {
    const View tree =
        VStack({}, {timer(std::nullopt, false), timer(std::nullopt, true), timer(Date(start + 90), false)});
    const std::string json = viewJson(tree, Date(start + 300));
    EXPECT_EQ(json,
              R"({"type":"VStack","alignment":"center","spacing":0,"children":[)"
              R"({"type":"Text","timerInterval":[787654321,787654921],"pauseTime":null,"countsDown":false,)"
              R"("showsHours":true,"text":"5:00"},)"
              R"({"type":"Text","timerInterval":[787654321,787654921],"pauseTime":null,"countsDown":true,)"
              R"("showsHours":true,"text":"5:00"},)"
              R"({"type":"Text","timerInterval":[787654321,787654921],"pauseTime":787654411,)"
              R"("countsDown":false,"showsHours":true,"text":"1:30"}]})");
}

TEST(ViewJsonNumbers, NonFiniteValuesStayValidJson) {
    EXPECT_EQ(viewJson(Circle().padding(EdgeSet::top, -infinity)),
              R"({"type":"padding","edges":"top","length":"-infinity","content":{"type":"Circle"}})");
    EXPECT_EQ(viewJson(Circle().opacity(std::numeric_limits<double>::quiet_NaN())),
              R"({"type":"opacity","opacity":null,"content":{"type":"Circle"}})");
}

TEST(ColorAndFontJson, OnlyTheMembersThatAreSet) {
    const auto colorJson = [](const Color& color) {
        std::string out;
        JsonWriter writer(out);
        writeJson(writer, color);
        return out;
    };
    EXPECT_EQ(colorJson(Color::orange), R"({"named":"orange"})");
    EXPECT_EQ(colorJson(Color::orange.opacity(1)), R"({"named":"orange","opacity":1})");
    EXPECT_EQ(colorJson(Color::sRGB(1, 0.27, 0.23, 0.5)),
              R"({"colorSpace":"sRGB","red":1,"green":0.27,"blue":0.23,"opacity":0.5})");

    const auto fontJson = [](const Font& font) {
        std::string out;
        JsonWriter writer(out);
        writeJson(writer, font);
        return out;
    };
    EXPECT_EQ(fontJson(Font{}), "{}");
    EXPECT_EQ(fontJson(Font::headline), R"({"textStyle":"headline"})");
    EXPECT_EQ(fontJson(Font::system(Font::TextStyle::title2, Font::Design::rounded)
                           .withWeight(Font::Weight::semibold)
                           .withMonospacedDigit()),
              R"({"textStyle":"title2","design":"rounded","weight":"semibold","monospacedDigit":true})");
}

class ViewEquality : public testing::Test {
protected:
    static View lockScreen(double badgeSize, bool glowing, std::optional<Date> pause) {
        return HStack({.spacing = 13}, {View(Badge{badgeSize, Color::orange, glowing}), timer(pause, false)})
            .padding(EdgeSet::horizontal, 16);
    }
};

TEST_F(ViewEquality, TreesBuiltApartAreEqualByValue) {
    EXPECT_EQ(lockScreen(46, true, std::nullopt), lockScreen(46, true, std::nullopt));
    EXPECT_EQ(lockScreen(46, true, Date(start)), lockScreen(46, true, Date(start)));
}

TEST_F(ViewEquality, AnyDifferingArgumentMakesThemUnequal) {
    const View base = lockScreen(46, true, std::nullopt);
    EXPECT_NE(base, lockScreen(34, true, std::nullopt));  // a field and the body
    EXPECT_NE(base, lockScreen(46, false, std::nullopt)); // a field the body does not show
    EXPECT_NE(base, lockScreen(46, true, Date(start)));
    EXPECT_NE(base, base.padding(EdgeSet::horizontal, 0));
    EXPECT_NE(Circle().padding(EdgeSet::top, 1).opacity(0.5), Circle().opacity(0.5).padding(EdgeSet::top, 1));
}

} // namespace
} // namespace tessary::ui
