#include "platform/activity/live_activity_intent.h"
#include "platform/foundation/json_writer.h"
#include "platform/ui/text.h"
#include "platform/ui/value_text.h"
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
    [[nodiscard]] Fields fields() const { return {{"size", size}, {"tint", tint}, {"glowing", glowing}}; }
};

// An app view holding a record: nested records stay out of its line, flat ones show inline.
struct Panel {
    static constexpr std::string_view viewName = "Panel";
    std::string title;
    [[nodiscard]] View body() const { return Text::verbatim(title); }
    [[nodiscard]] Fields fields() const {
        return {
            {"context", Fields{{"state", Fields{{"title", title}}}, {"isStale", false}}},
            {"insets", Fields{{"top", 1.0}, {"leading", 2.5}}},
            {"style", Fields{{"tint", Color::orange}}},
            {"range", ClosedDateRange{Date(start), Date(start + 600)}},
            {"pausedAt", std::optional<Date>{}},
            {"startedAt", Date(start + 0.25)},
        };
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

// Texts come from activity files, so the dump escapes whatever a terminal would act on instead of
// showing: escape sequences, one-character CSI, and controls that reorder the rest of the line.
TEST(ViewText, QuotedTextsAreSafeToPrintToATerminal) {
    const struct {
        std::string_view text;
        std::string_view quoted;
    } cases[] = {
        {"Tea \"green\" \\ 5'", R"("Tea \"green\" \\ 5'")"},
        {"a\nb\tc\r", R"("a\nb\tc\r")"},
        {"\x1b[2J\x7f", R"("\u{1b}[2J\u{7f}")"},
        {"\u0085 \u009b2J \u0080", R"("\u{85} \u{9b}2J \u{80}")"},                           // C1 controls
        {"\u202e\u202a\u202b\u202c\u202d", R"("\u{202e}\u{202a}\u{202b}\u{202c}\u{202d}")"}, // overrides
        {"\u2066\u2067\u2068\u2069", R"("\u{2066}\u{2067}\u{2068}\u{2069}")"},               // isolates
        {"\u200e\u200f\u061c\u2028\u2029", R"("\u{200e}\u{200f}\u{61c}\u{2028}\u{2029}")"},
        {"\xc2\x9b \x9b \xe2\x80", R"("\u{9b} \x{9b} \x{e2}\x{80}")"},                // not UTF-8: bytes
        {"Thé ½ — שלום 🎙 \u00a0", "\"Thé ½ — שלום 🎙 \u00a0\""}, // shown as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(quotedText(c.text), c.quoted);
    }
}

TEST(ViewText, NestedFieldsOfAnAppViewAreSummarised) {
    EXPECT_EQ(
        viewText(View(Panel{"Line\none"})),
        "Panel(context: {…}, insets: {top: 1, leading: 2.5}, style: {…}, range: [787654321, 787654921], "
        "pausedAt: nil, startedAt: 787654321.25)\n"
        "  Text(verbatim: \"Line\\none\")\n");
}

} // namespace
} // namespace tessary::ui
