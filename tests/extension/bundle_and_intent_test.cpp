#include "entry/extension_intents.h"
#include "entry/tessary_live_activity_bundle.h"
#include "platform/activity/main_actor.h"
#include "platform/ui/text.h"
#include "recording/stop_button.h"
#include "recording/stop_recording_intent.h"
#include "view_search.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tessary::testing {
namespace {

using recording::StopRecordingIntent;
namespace modifier = ui::modifier;

std::vector<std::string_view> widgetAttributes(const activity::TupleWidget& bundle) {
    std::vector<std::string_view> types;
    for (const auto& configuration : bundle.configurations())
        types.push_back(configuration.attributesType());
    return types;
}

TEST(TessaryLiveActivityBundle, HoldsTheRecordingWidgetThenTheClockWidgetEveryTime) {
    const entry::TessaryLiveActivityBundle bundle;
    const std::vector<std::string_view> expected{"RecordingActivityAttributes", "ClockActivityAttributes"};
    EXPECT_EQ(widgetAttributes(bundle.body()), expected);
    EXPECT_EQ(widgetAttributes(bundle.body()), expected);
}

TEST(TessaryLiveActivityBundle, MainHandsTheBundleToThePlatformAndReturnsZero) {
    std::vector<std::string_view> handedOver;
    activity::setExtensionService(
        [&](const activity::TupleWidget& bundle) { handedOver = widgetAttributes(bundle); });
    EXPECT_EQ(entry::TessaryLiveActivityBundle::main(), 0);
    activity::setExtensionService(nullptr);
    EXPECT_EQ(handedOver,
              (std::vector<std::string_view>{"RecordingActivityAttributes", "ClockActivityAttributes"}));
    // Without a platform nothing asks for a view: main returns at once and shows nothing.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(entry::TessaryLiveActivityBundle::main(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(StopRecordingIntent, DeclaresItsTitleAndStaysInTheBackground) {
    static_assert(activity::LiveActivityIntent<StopRecordingIntent>);
    EXPECT_EQ(StopRecordingIntent::typeName, "StopRecordingIntent");
    // Made on the first request; every later request gets the same text.
    for (int request = 1; request <= 3; ++request)
        EXPECT_EQ(StopRecordingIntent::title(), "Stop Recording") << "request " << request;
    EXPECT_FALSE(StopRecordingIntent::openAppWhenRun);
}

// An intent of another type, for telling buttons apart by what they hand over.
struct OpenNoteIntent {
    static constexpr std::string_view typeName = "OpenNoteIntent";
    static constexpr bool openAppWhenRun = true;
    static std::string title() { return "Open Note"; }
    [[nodiscard]] activity::IntentResult perform() const { return {}; }
};

TEST(StopRecordingIntent, ButtonsHandingItOverAreEqualAndUnlikeButtonsOfAnotherIntent) {
    const ui::View label = ui::Text::verbatim("Stop");
    const ui::View stop = ui::Button(StopRecordingIntent{}, label);
    EXPECT_EQ(stop, ui::Button(StopRecordingIntent{}, ui::Text::verbatim("Stop")));
    EXPECT_NE(stop, ui::Button(OpenNoteIntent{}, label));
    EXPECT_EQ(std::get<ui::ButtonNode>(stop.node().value).intentType, "StopRecordingIntent");
}

TEST(StopRecordingIntent, PerformAnswersTheEmptyResultEveryTime) {
    activity::MainActor::adoptCurrentThread();
    EXPECT_EQ(StopRecordingIntent{}.perform(), activity::IntentResult{});
    EXPECT_EQ(StopRecordingIntent{}.perform(), activity::IntentResult{});
}

TEST(StopRecordingIntent, PerformFromAnotherThreadRunsWhileTheMainActorDrains) {
    activity::MainActor::adoptCurrentThread();
    auto answers = std::async(std::launch::async, [] {
        std::vector<activity::IntentResult> results;
        for (int i = 0; i < 3; ++i)
            results.push_back(StopRecordingIntent{}.perform());
        return results;
    });
    while (answers.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        activity::MainActor::drain();
        std::this_thread::yield();
    }
    EXPECT_EQ(answers.get(), std::vector<activity::IntentResult>(3));
}

TEST(ExtensionIntents, RunsTheIntentsThatTheButtonsHandOverAndNoOther) {
    activity::MainActor::adoptCurrentThread();
    EXPECT_EQ(entry::intentTypeNames(), (std::array<std::string_view, 1>{"StopRecordingIntent"}));
    EXPECT_EQ(entry::performIntent("StopRecordingIntent"), activity::IntentResult{});
    for (std::string_view other : {"", "stopRecordingIntent", "StopRecordingIntent ", "OpenNoteIntent"})
        EXPECT_EQ(entry::performIntent(other), std::nullopt) << other;

    const ui::View button = recording::StopButton{"Stop"};
    const auto buttons = nodesOf<ui::ButtonNode>(button);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_TRUE(entry::performIntent(buttons[0]->intentType).has_value());
}

TEST(StopButton, WhiteOnARedCapsuleWithFullPaddingsEvenWithoutATitle) {
    for (const foundation::UnicodeString& title :
         {foundation::UnicodeString(""), foundation::UnicodeString("Stop"),
          foundation::UnicodeString("Aufnahme beenden")}) {
        const ui::View button = recording::StopButton{title};
        const Peeled outer = peel(bodyOf<recording::StopButton>(button));
        EXPECT_EQ(outer.names(), std::vector<std::string_view>{"buttonStyle"});
        EXPECT_EQ(outer.first<modifier::ButtonStyle>().style, ui::View::ButtonStyle::plain);
        const Peeled label = peel(std::get<ui::ButtonNode>(outer.core->value).label);
        EXPECT_EQ(label.names(),
                  (std::vector<std::string_view>{"background", "padding", "padding", "foregroundStyle"}));
        EXPECT_EQ(std::get<modifier::Padding>(*label.modifiers[1]),
                  (modifier::Padding{ui::EdgeSet::vertical, 7}));
        EXPECT_EQ(std::get<modifier::Padding>(*label.modifiers[2]),
                  (modifier::Padding{ui::EdgeSet::horizontal, 14}));
        EXPECT_EQ(label.first<modifier::ForegroundStyle>().color, ui::Color::white);
        const Peeled capsule = peel(label.first<modifier::Background>().background);
        EXPECT_EQ(capsule.first<modifier::Fill>().color, ui::Color::red);
        EXPECT_EQ(std::get<ui::ShapeNode>(capsule.core->value),
                  (ui::ShapeNode{.kind = ui::ShapeNode::Kind::capsule,
                                 .style = ui::RoundedCornerStyle::continuous}));
        EXPECT_EQ(systemImageNames(button), std::vector<std::string>{"stop.fill"});
        EXPECT_EQ(verbatimTexts(button), std::vector<std::string>{std::string(title.utf8())});
        const auto& stack = std::get<ui::HStackNode>(label.core->value);
        EXPECT_EQ(peel(stack.children.at(1)).names(), (std::vector<std::string_view>{"lineLimit", "font"}));
    }
}

} // namespace
} // namespace tessary::testing
