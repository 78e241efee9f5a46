#include "platform/activity/live_activity_intent.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/text.h"
#include "platform/ui/view_json.h"
#include "platform/ui/view_nodes.h"
#include "platform/ui/view_text.h"

#include <gtest/gtest.h>
#include <string>

namespace tessary::ui {
namespace {

using foundation::ClosedDateRange;
using foundation::Date;
using foundation::JsonWriter;

constexpr double start = 787654321;

struct Badge {
    static constexpr std::string_view viewName = "Badge";
    double size;
    Color tint;
    bool glowing;
    [[nodiscard]] View body() const {
        return Image::named("AppIconImage").resizable().frame({.width = size, .height = size});
    }
    void writeFields(JsonWriter& writer) const {
        writer.member("size", size).key("tint");
        writeJson(writer, tint);
        writer.member("glowing", glowing);
    }
};

// An app view holding a record: nested objects stay out of its line, flat ones show inline.
struct Panel {
    static constexpr std::string_view viewName = "Panel";
    std::string title;
    [[nodiscard]] View body() const { return Text::verbatim(title); }
    void writeFields(JsonWriter& writer) const {
        writer.key("context").beginObject().key("state").beginObject().member("title", title).endObject();
        writer.member("isStale", false).endObject();
        writer.key("insets").beginObject().member("top", 1).member("leading", 2.5).endObject();
        writer.key("range");
        writeJson(writer, ClosedDateRange{Date(start), Date(start + 600)});
        writer.key("pausedAt");
        writeJson(writer, std::optional<Date>{});
        writer.key("names").beginArray().beginObject().endObject().endArray();
    }
};

struct StopIntent {
    static constexpr std::string_view typeName = "StopIntent";
    static constexpr bool openAppWhenRun = false;
    static std::string title() { return "Stop"; }
    [[nodiscard]] activity::IntentResult perform() const { return {}; }
};

View timer(std::optional<Date> pause, bool countsDown) {
    return Text::timer(ClosedDateRange{Date(start), Date(start + 600)}, pause, countsDown, true);
}

TEST(ViewText, ModifiersFollowTheirNodeInnermostFirstThenItsChildren) {
    const View tree =
        HStack({.alignment = VerticalAlignment::center, .spacing = 13},
               {View(Badge{46, Color::sRGB(1, 0.27, 0.23), true}),
                VStack({.alignment = HorizontalAlignment::leading, .spacing = 2},
                       {Text::verbatim("Lecture \"notes\"").font(Font::headline).lineLimit(1), std::nullopt,
                        timer(std::nullopt, false).multilineTextAlignment(TextAlignment::trailing)})
                    .frame({.maxWidth = infinity, .alignment = Alignment::leading})})
            .padding(EdgeSet::horizontal, 16)
            .activityBackgroundTint(Color::sRGB(0.1, 0.1, 0.11))
            .activitySystemActionForegroundColor(Color::white);

    EXPECT_EQ(
        viewText(tree, Date(start + 300)),
        "HStack(alignment: center, spacing: 13)\n"
        "  .padding(horizontal, 16)\n"
        "  .activityBackgroundTint(sRGB(0.1, 0.1, 0.11, 1))\n"
        "  .activitySystemActionForegroundColor(white)\n"
        "  Badge(size: 46, tint: sRGB(1, 0.27, 0.23, 1), glowing: true)\n"
        "    Image(\"AppIconImage\")\n"
        "      .resizable(capInsets: zero, resizingMode: stretch)\n"
        "      .frame(width: 46, height: 46, alignment: center)\n"
        "  VStack(alignment: leading, spacing: 2)\n"
        "    .frame(maxWidth: infinity, alignment: leading)\n"
        "    Text(verbatim: \"Lecture \\\"notes\\\"\")\n"
        "      .font(headline)\n"
        "      .lineLimit(1)\n"
        "    Text(timerInterval: 787654321...787654921, pauseTime: nil, countsDown: false, showsHours: true) "
        "\"5:00\"\n"
        "      .multilineTextAlignment(trailing)\n");
}

TEST(ViewText, ViewArgumentsOfModifiersSitBeneathThem) {
    const View tree =
        Button(StopIntent{},
               Text::verbatim("Stop").background(Capsule(RoundedCornerStyle::continuous).fill(Color::red)))
            .buttonStyle(View::ButtonStyle::plain)
            .overlay(Circle().strokeBorder(Color::white.opacity(0.62), 1.5), Alignment::bottomTrailing)
            .clipShape(RoundedRectangle(8, RoundedCornerStyle::continuous));
    EXPECT_EQ(viewText(tree), "Button(intent: StopIntent)\n"
                              "  .buttonStyle(plain)\n"
                              "  .overlay(alignment: bottomTrailing)\n"
                              "    Circle()\n"
                              "      .strokeBorder(white.opacity(0.62), lineWidth: 1.5)\n"
                              "  .clipShape\n"
                              "    RoundedRectangle(cornerRadius: 8, style: continuous)\n"
                              "  Text(verbatim: \"Stop\")\n"
                              "    .background(alignment: center)\n"
                              "      Capsule(style: continuous)\n"
                              "        .fill(red)\n");
}

TEST(ViewText, EveryOtherModifierOnOneLine) {
    const View tree = Image::system("waveform")
                          .interpolation(View::Interpolation::high)
                          .font(Font::system(Font::TextStyle::title2, Font::Design::rounded)
                                    .withWeight(Font::Weight::semibold)
                                    .withMonospacedDigit())
                          .foregroundStyle(Color::sRGBWhite(0.72))
                          .minimumScaleFactor(0.5)
                          .monospacedDigit()
                          .fixedSize(true, false)
                          .blur(8, true)
                          .opacity(0.1 + 0.2) // shown without its rounding noise
                          .padding(EdgeSet(int(EdgeSet::top) | int(EdgeSet::leading)), 3);
    EXPECT_EQ(viewText(tree), "Image(systemName: \"waveform\")\n"
                              "  .interpolation(high)\n"
                              "  .font(system(title2, design: rounded).weight(semibold).monospacedDigit())\n"
                              "  .foregroundStyle(sRGB(white: 0.72, 1))\n"
                              "  .minimumScaleFactor(0.5)\n"
                              "  .monospacedDigit()\n"
                              "  .fixedSize(horizontal: true, vertical: false)\n"
                              "  .blur(radius: 8, opaque: true)\n"
                              "  .opacity(0.3)\n"
                              "  .padding([top, leading], 3)\n");
}

TEST(ViewText, TextsShowWhatTheyDisplay) {
    const View tree = VStack({}, {View(Node{TextNode{TextNode::Localized{"—", "Done"}}}),
                                  timer(Date(start + 90), false), timer(std::nullopt, true)});
    EXPECT_EQ(
        viewText(tree, Date(start + 599.8)),
        "VStack(alignment: center, spacing: 0)\n"
        "  Text(localizationKey: \"—\") \"Done\"\n"
        "  Text(timerInterval: 787654321...787654921, pauseTime: 787654411, countsDown: false, showsHours: "
        "true) \"1:30\"\n"
        "  Text(timerInterval: 787654321...787654921, pauseTime: nil, countsDown: true, showsHours: true) "
        "\"0:01\"\n");
}

TEST(ViewText, NestedFieldsOfAnAppViewAreSummarised) {
    EXPECT_EQ(
        viewText(View(Panel{"Line\none"})),
        "Panel(context: {…}, insets: {top: 1, leading: 2.5}, range: [787654321, 787654921], pausedAt: nil, "
        "names: […])\n"
        "  Text(verbatim: \"Line\\none\")\n");
}

} // namespace
} // namespace tessary::ui
