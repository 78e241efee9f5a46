#include "entry/tessary_live_activity_bundle.h"
#include "host/input/activity_types.h"
#include "host/input/decoded_activity.h"
#include "model/clock_activity_attributes.h"
#include "model/recording_activity_attributes.h"
#include "platform/foundation/decoding_error.h"
#include "platform/foundation/hasher.h"
#include "platform/foundation/json_document.h"
#include "platform/ui/view_json.h"

#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

namespace tessary::host {
namespace {

using foundation::JsonDocument;

const std::string clockState = R"({"mode":"timer","runState":"running","startedAt":787654321,)"
                               R"("endsAt":787654621,"title":"Tea","detail":"","finishedText":"Done"})";
const std::string recordingState =
    R"({"phase":"recording","startedAt":787654321,"statusText":"Rec","stopTitle":"Stop"})";

input::AnyContentState decodedState(std::string_view typeName, const std::string& json) {
    const auto document = JsonDocument::parse(json);
    return input::activityType(typeName).decodeContentState({document.root(), nullptr});
}

TEST(ActivityTypes, OneRowPerWidgetOfTheBundleInItsOrder) {
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    const auto types = input::activityTypes();
    ASSERT_EQ(types.size(), bundle.configurations().size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i]->typeName, bundle.configurations()[i].attributesType());
        EXPECT_EQ(input::activityTypeNamed(types[i]->typeName), types[i]);
    }
    EXPECT_EQ(input::activityTypeNamed("recordingActivityAttributes"), nullptr);
}

TEST(ActivityTypes, AContentStateAloneDecodesReencodesHashesAndComparesByItsType) {
    foundation::Hasher::setProcessSeed(11);
    const struct {
        std::string_view typeName;
        std::string json;
        std::string reordered; // the same state with its members in another order and an escape
        std::uint64_t (*typedHash)(const std::string& json);
    } cases[] = {
        {"ClockActivityAttributes", clockState,
         R"({"title":"T\u0065a","finishedText":"Done","detail":"","endsAt":787654621,)"
         R"("startedAt":787654321,"runState":"running","mode":"timer"})",
         [](const std::string& json) {
             const auto document = JsonDocument::parse(json);
             return foundation::hashValue(
                 model::ClockActivityAttributes::ContentState::decode({document.root(), nullptr}));
         }},
        {"RecordingActivityAttributes", recordingState,
         R"({"stopTitle":"Stop","statusText":"R\u0065c","startedAt":787654321,"phase":"recording"})",
         [](const std::string& json) {
             const auto document = JsonDocument::parse(json);
             return foundation::hashValue(
                 model::RecordingActivityAttributes::ContentState::decode({document.root(), nullptr}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typeName));
        const input::AnyContentState state = decodedState(c.typeName, c.json);
        const input::AnyContentState reordered = decodedState(c.typeName, c.reordered);
        EXPECT_EQ(&state.type(), input::activityTypeNamed(c.typeName));
        EXPECT_EQ(state.json(), c.json) << "the record's encoder writes its keys in order";
        EXPECT_EQ(reordered.json(), c.json);
        EXPECT_TRUE(state == reordered);
        EXPECT_EQ(hashValue(state), hashValue(reordered));
        EXPECT_EQ(hashValue(state), c.typedHash(c.json)) << "the record's own hash";
    }
    const auto clock = decodedState("ClockActivityAttributes", clockState);
    const auto recording = decodedState("RecordingActivityAttributes", recordingState);
    EXPECT_FALSE(clock == recording) << "states of different types are never equal";
    EXPECT_FALSE(clock
                 == decodedState("ClockActivityAttributes",
                                 clockState.substr(0, clockState.size() - 7) + R"("Ready"})"));
    EXPECT_THROW((void)clock.as<model::RecordingActivityAttributes::ContentState>(), std::bad_cast);
    EXPECT_EQ(clock.as<model::ClockActivityAttributes::ContentState>().title.utf8(), "Tea");
}

TEST(ActivityTypes, AnUnknownTypeIsAnErrorThatNamesTheKnownOnesAtTheGivenPath) {
    try {
        (void)input::activityType("TimerAttributes", {"aps", "attributes-type"});
        FAIL() << "no error";
    } catch (const foundation::DecodingError& error) {
        EXPECT_EQ(error.kind(), foundation::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), (std::vector<std::string>{"aps", "attributes-type"}));
        EXPECT_EQ(error.debugDescription(),
                  "Unknown attributes type \"TimerAttributes\"; expected \"RecordingActivityAttributes\" or "
                  "\"ClockActivityAttributes\".");
    }
}

TEST(ActivityTypes, OnlyAClockThatDoesNotEndAfterItsStartIsWarnedAbout) {
    const struct {
        std::string_view typeName;
        std::string json;
        std::size_t warnings;
    } cases[] = {
        {"ClockActivityAttributes", clockState, 0},
        {"ClockActivityAttributes",
         R"({"mode":"timer","runState":"running","startedAt":10,"endsAt":10,"title":"","detail":"",)"
         R"("finishedText":""})",
         1},
        {"ClockActivityAttributes",
         R"({"mode":"stopwatch","runState":"running","startedAt":10,"title":"","detail":"","finishedText":""})",
         0},
        {"RecordingActivityAttributes", recordingState, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto state = decodedState(c.typeName, c.json);
        EXPECT_EQ(state.type().contentStateWarnings(state).size(), c.warnings);
    }
}

TEST(DecodedActivity, DecodesOnceForViewsAndLabelWithTheStaleFlagForcedOrRead) {
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    const std::string file = R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"N"},)"
                             R"("contentState":)"
                             + clockState + "}";
    const auto document = JsonDocument::parse(file);
    const input::ActivityFile activity = input::ActivityFile::read(document.root());
    const input::DecodedActivity fresh = decodeActivity(activity);
    const input::DecodedActivity stale = decodeActivity(activity, {.forceStale = true});
    EXPECT_EQ(fresh.decisionLabel(), "clock · timer · running · counts down to endsAt · badge glows");
    EXPECT_EQ(stale.decisionLabel(), "clock · timer · running · finished by stale end date · readout —");
    const auto lockScreen = [&](const input::DecodedActivity& decoded) {
        return ui::viewJson(decoded.views(bundle).view(activity::Presentation::lockScreen));
    };
    EXPECT_NE(lockScreen(fresh), lockScreen(stale));
    EXPECT_NE(lockScreen(stale).find("Done"), std::string::npos) << "the finished text";
}

TEST(DecodedActivity, AMissingHalfIsAnErrorForViewsOrWhenBothAreRequired) {
    const auto bundle = entry::TessaryLiveActivityBundle().body();
    const std::string file =
        R"({"attributesType":"RecordingActivityAttributes","contentState":)" + recordingState + "}";
    const auto document = JsonDocument::parse(file);
    const input::ActivityFile activity = input::ActivityFile::read(document.root());
    const input::DecodedActivity decoded = decodeActivity(activity);
    EXPECT_FALSE(decoded.attributes);
    ASSERT_TRUE(decoded.contentState);
    for (const auto& attempt : std::initializer_list<std::function<void()>>{
             [&] { (void)decoded.views(bundle); },
             [&] { (void)decoded.decisionLabel(); },
             [&] { (void)decodeActivity(activity, {.requireBothHalves = true}); },
         }) {
        try {
            attempt();
            ADD_FAILURE() << "no error";
        } catch (const foundation::DecodingError& error) {
            EXPECT_EQ(error.kind(), foundation::DecodingError::Kind::keyNotFound);
            EXPECT_EQ(error.codingPath(), std::vector<std::string>{"attributes"});
        }
    }
}

} // namespace
} // namespace tessary::host
