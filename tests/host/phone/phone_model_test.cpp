#include "host/phone/phone_model.h"
#include "pushes.h"

#include <gtest/gtest.h>
#include <simdjson.h>
#include <string>
#include <vector>

namespace tessary::host::phone {
namespace {

using namespace testing;
using foundation::Date;

// A model with fixed push-to-start tokens, and what it asked to keep, file by file.
class PhoneModelTest : public ::testing::Test {
protected:
    PhoneModel model{
        bundleId, {{"RecordingActivityAttributes", recordingToken}, {"ClockActivityAttributes", clockToken}}};
    std::vector<DurableLine> kept;
    std::vector<PhoneChange> changes;
    std::uint64_t subscription =
        model.changes().subscribe([this](const PhoneChange& change) { changes.push_back(change); });

    push_service::PushAnswer push(const std::string& token, const std::string& body, double receivedAt) {
        PushReceipt receipt = model.receivePush(pushTo(token, body), at(receivedAt));
        kept.insert(kept.end(), receipt.lines.begin(), receipt.lines.end());
        return receipt.answer;
    }
    AppReply app(AppReply reply) {
        kept.insert(kept.end(), reply.lines.begin(), reply.lines.end());
        return reply;
    }
    // The activity the last start made.
    const PhoneActivity& last() const { return *model.activities().back(); }
    std::vector<std::string> linesOf(PhoneFile file) const {
        std::vector<std::string> lines;
        for (const DurableLine& line : kept)
            if (line.file == file)
                lines.push_back(line.text);
        return lines;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element json(const std::string& text) { return parser.parse(text).value(); }
};

TEST_F(PhoneModelTest, JudgesEachPushToAnActivityAsItArrives) {
    ASSERT_EQ(push(recordingToken, startPush(0), 0).status, 200);
    ASSERT_EQ(model.activities().size(), 1u);
    const std::string token = last().updateToken().value();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

    struct Row {
        std::string name;
        double receivedAt;
        std::string body;
        Verdict verdict;
        std::optional<lifecycle::IgnoredBecause> because;
    };
    using enum lifecycle::IgnoredBecause;
    const std::vector<Row> rows{
        {"in order", 60, updatePush(60), Verdict::applied, std::nullopt},
        {"older than the last applied", 61, updatePush(30), Verdict::ignored, outOfOrder},
        {"content state that does not decode", 62, updatePush(120, R"({"phase":"paused"})"), Verdict::dropped,
         std::nullopt},
        {"a second start", 63, startPush(130), Verdict::ignored, alreadyStarted},
        {"timestamp past the 8 hours", 200, updatePush(8 * hour + 10), Verdict::ignored, afterTimeLimit},
        {"earlier timestamp once the 8 hours have shown", 300, updatePush(250), Verdict::ignored,
         afterTimeLimit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(push(token, row.body, row.receivedAt).status, 200);
        const ActivityEntry& entry = last().entries().back();
        EXPECT_EQ(verdictName(entry.outcome.verdict), verdictName(row.verdict));
        EXPECT_EQ(entry.outcome.ignoredBecause, row.because);
        EXPECT_EQ(entry.outcome.verdict == Verdict::applied, entry.outcome.because.empty());
    }
    EXPECT_EQ(last().at(at(300)).content, 1u) << "the update at +60 s is still shown";
    EXPECT_EQ(linesOf(PhoneFile::timeline).size(), 1 + rows.size());
    EXPECT_EQ(linesOf(PhoneFile::received).size(), 1 + rows.size());
    EXPECT_EQ(linesOf(PhoneFile::log).size(), 1 + rows.size());

    // A push that arrives after the end push, with a timestamp before it, is ignored too.
    ASSERT_EQ(push(recordingToken, startPush(1000), 1000).status, 200);
    const std::string second = last().updateToken().value();
    push(second, endPush(1100), 1050);
    push(second, updatePush(1090), 1060);
    EXPECT_EQ(last().entries().back().outcome.ignoredBecause, afterEnd);
    EXPECT_EQ(lifecycle::stateName(last().at(at(1060)).state), "active") << "its end is still to come";
}

TEST_F(PhoneModelTest, AnswersByTokenTopicAndEnd) {
    push(recordingToken, startPush(0), 0);
    const std::string ended = last().updateToken().value();
    push(ended, endPush(100), 50);
    push(recordingToken, startPush(200), 200);
    const std::string timedOut = last().updateToken().value();
    push(recordingToken, startPush(300), 300);
    const std::string active = last().updateToken().value();
    kept.clear();

    struct Row {
        std::string name;
        std::string token;
        std::string topic;
        double receivedAt;
        int status;
        std::string reason;
        std::optional<std::int64_t> timestampMs;
    };
    const std::string topic = bundleId + ".push-type.liveactivity";
    const std::vector<Row> rows{
        {"unknown token", std::string(64, 'f'), topic, 400, 400, "BadDeviceToken", std::nullopt},
        {"another app's topic", recordingToken, "org.other.push-type.liveactivity", 400, 400,
         "DeviceTokenNotForTopic", std::nullopt},
        {"ended by its end push", ended, topic, 400, 410, "Unregistered", 1766000100000},
        {"ended 8 hours after its start", timedOut, topic, 200 + 8 * hour, 410, "Unregistered",
         std::int64_t(1766000200 + 8 * 3600) * 1000},
        {"still active", active, topic, 400, 200, "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto before = kept.size();
        PushReceipt receipt =
            model.receivePush(pushTo(row.token, updatePush(400), row.topic), at(row.receivedAt));
        EXPECT_EQ(receipt.answer.status, row.status);
        EXPECT_EQ(receipt.answer.reason, row.reason);
        EXPECT_EQ(receipt.answer.timestampMs, row.timestampMs);
        // A refused push goes to the log only, with its body.
        if (row.status != 200) {
            ASSERT_EQ(receipt.lines.size(), 1u);
            EXPECT_EQ(receipt.lines[0].file, PhoneFile::log);
            EXPECT_NE(receipt.lines[0].text.find(R"("body":)"), std::string::npos);
        }
        EXPECT_EQ(kept.size(), before);
    }
}

TEST_F(PhoneModelTest, DropsStartsThePhoneNeverShows) {
    const std::string clockStart =
        R"({"aps":{"timestamp":)" + since1970(0)
        + R"(,"event":"start","attributes-type":"ClockActivityAttributes","attributes":{"noteName":"T"},"content-state":)"
        + clockState() + R"(,"alert":{"title":"Tea","body":"Ten minutes"}}})";
    std::string unknownType = startPush(0);
    unknownType.replace(unknownType.find("RecordingActivityAttributes"), 27, "TimerAttributes");
    std::string badAttributes = startPush(0);
    badAttributes.replace(badAttributes.find(recordingAttributes), recordingAttributes.size(), "{}");

    const struct {
        std::string name;
        std::string body;
        std::string because;
    } rows[]{
        {"no alert", startPush(0, "", false), "without \"alert\""},
        {"stale date passed", startPush(0, ",\"stale-date\":" + since1970(-10)), "has passed"},
        {"unknown attributes type", unknownType, "dataCorrupted at aps.attributes-type"},
        {"attributes that do not decode", badAttributes, "keyNotFound at aps.attributes.noteName"},
        {"an update", updatePush(0), "starts nothing"},
        {"another type's start", clockStart, "is not the type of this push-to-start token"},
        {"not JSON", "{\"aps\":", "not one JSON document"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kept.clear();
        EXPECT_EQ(push(recordingToken, row.body, 0).status, 200) << "the push service accepted it";
        EXPECT_TRUE(model.activities().empty());
        ASSERT_EQ(kept.size(), 1u);
        ASSERT_EQ(kept[0].file, PhoneFile::log);
        const auto entry = json(kept[0].text);
        EXPECT_EQ(std::string_view(entry["verdict"]), "dropped");
        EXPECT_NE(std::string_view(entry["because"]).find(row.because), std::string_view::npos)
            << std::string_view(entry["because"]);
        EXPECT_EQ(std::string_view(entry["body"]), row.body) << "the log keeps what no timeline holds";
    }
}

TEST_F(PhoneModelTest, NextChangesAndStateChangesAtTheirMoments) {
    push(recordingToken, startPush(0, ",\"stale-date\":" + since1970(600)), 0);
    const PhoneActivity& activity = last();
    changes.clear();

    const struct {
        double now;
        std::optional<double> nextChange;
        std::string state;
    } rows[]{
        {0, 600, "active"},
        {600, 8 * hour, "stale"},
        {8 * hour + 5, 12 * hour, "ended"},
        {13 * hour, std::nullopt, "dismissed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now);
        model.advance(at(row.now));
        EXPECT_EQ(lifecycle::stateName(activity.at(at(row.now)).state), row.state);
        EXPECT_EQ(model.nextChange(at(row.now)),
                  row.nextChange ? std::optional(at(*row.nextChange)) : std::nullopt);
    }
    // Each change is told once, at its own moment, not when the phone noticed it.
    ASSERT_EQ(changes.size(), 3u);
    const std::vector<std::pair<std::string, double>> told{
        {"stale", 600}, {"ended", 8 * hour}, {"dismissed", 12 * hour}};
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(changes[i].kind, PhoneChange::Kind::state);
        EXPECT_EQ(changes[i].at, at(told[i].second));
        EXPECT_EQ(std::string_view(json(changes[i].json)["state"]), told[i].first);
    }

    // A start whose timestamp is still to come is pending until then.
    push(recordingToken, startPush(20 * hour), 19 * hour);
    EXPECT_EQ(lifecycle::stateName(last().at(at(19 * hour)).state), "pending");
    EXPECT_EQ(model.nextChange(at(19 * hour)), at(20 * hour));
}

TEST_F(PhoneModelTest, AppCallsBecomeThePayloadsThePlatformWouldApply) {
    const AppReply started =
        app(model.appStart(R"({"attributesType":"RecordingActivityAttributes","attributes":)"
                               + recordingAttributes + R"(,"contentState":)" + recordingState()
                               + R"(,"staleDate":)" + since2001(900) + R"(,"pushType":"token"})",
                           at(0)));
    ASSERT_EQ(started.status, 200) << started.body;
    const std::string id(json(started.body)["id"].get_string().value());
    EXPECT_EQ(std::string_view(json(started.body)["pushToken"]), last().updateToken().value());
    EXPECT_EQ(json(started.body)["warnings"].get_array().size(), 0u) << started.body;

    const AppReply updated = app(model.appUpdate(id,
                                                 R"({"contentState":)" + recordingState("interrupted")
                                                     + R"(,"alert":{"title":"Paused","body":"Call"}})",
                                                 at(10)));
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(std::string_view(json(updated.body)["verdict"]), "applied");

    // Stop is tapped only while recording.
    int intents = 0;
    EXPECT_EQ(model.appTap(id, at(15), [&] { ++intents; }).status, 409);
    app(model.appUpdate(id, R"({"contentState":)" + recordingState() + "}", at(16)));
    const AppReply tapped = app(model.appTap(id, at(20.5), [&] { ++intents; }));
    ASSERT_EQ(tapped.status, 200) << tapped.body;
    EXPECT_EQ(intents, 1);
    const auto stopped = json(tapped.body)["activity"]["contentState"];
    EXPECT_EQ(std::string_view(stopped["phase"]), "stopped");
    EXPECT_EQ(double(stopped["clockStoppedAt"]), at(20.5).timeIntervalSinceReferenceDate());

    const AppReply ended = app(model.appEnd(id, R"({"dismissalPolicy":"immediate"})", at(30)));
    ASSERT_EQ(ended.status, 200) << ended.body;
    EXPECT_EQ(lifecycle::stateName(last().at(at(30)).state), "dismissed");
    EXPECT_EQ(model.appUpdate(id, R"({"contentState":)" + recordingState() + "}", at(31)).status, 410);

    // The timeline holds payloads, timestamps in seconds since 1970, dates of the app in seconds since 2001
    // turned into them.
    const auto lines = linesOf(PhoneFile::timeline);
    ASSERT_EQ(lines.size(), 5u);
    const auto start = json(lines[0])["aps"];
    EXPECT_EQ(std::string_view(start["event"]), "start");
    EXPECT_EQ(int64_t(start["input-push-token"]), 1);
    EXPECT_EQ(double(start["stale-date"]), at(900).unixTime());
    EXPECT_EQ(double(json(lines[3])["aps"]["timestamp"]), at(20.5).unixTime());
    EXPECT_EQ(std::string_view(json(lines[4])["aps"]["event"]), "end");
    EXPECT_EQ(double(json(lines[4])["aps"]["dismissal-date"]), at(30).unixTime());
}

TEST_F(PhoneModelTest, RefusesAppCallsItCannotMake) {
    const std::string id(
        json(model
                 .appStart(R"({"attributesType":"RecordingActivityAttributes","attributes":)"
                               + recordingAttributes + R"(,"contentState":)" + recordingState() + "}",
                           at(0))
                 .body)["id"]
            .get_string()
            .value());
    const std::string clock(
        json(
            model
                .appStart(
                    R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
                        + clockState() + "}",
                    at(0))
                .body)["id"]
            .get_string()
            .value());
    const struct {
        std::string name;
        std::function<AppReply()> call;
        int status;
        std::string kind;
        std::vector<std::string> path;
    } rows[]{
        {"unknown id", [&] { return model.appUpdate("nope", "{}", at(1)); }, 404, "", {}},
        {"not JSON", [&] { return model.appUpdate(id, "{", at(1)); }, 400, "dataCorrupted", {}},
        {"content state missing a key",
         [&] { return model.appUpdate(id, R"({"contentState":{"phase":"recording"}})", at(1)); },
         400,
         "keyNotFound",
         {"contentState", "startedAt"}},
        {"unknown dismissal policy",
         [&] { return model.appEnd(id, R"({"dismissalPolicy":"soon"})", at(1)); },
         400,
         "dataCorrupted",
         {"dismissalPolicy"}},
        {"unknown push type",
         [&] {
             return model.appStart(
                 R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
                     + clockState() + R"(,"pushType":"channel"})",
                 at(1));
         },
         400,
         "dataCorrupted",
         {"pushType"}},
        {"unknown type",
         [&] { return model.appStart(R"({"attributesType":"Timer"})", at(1)); },
         400,
         "dataCorrupted",
         {"attributesType"}},
        {"stale date passed",
         [&] {
             return model.appStart(
                 R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
                     + clockState() + R"(,"staleDate":)" + since2001(0) + "}",
                 at(1));
         },
         400,
         "",
         {}},
        {"tap on a clock", [&] { return model.appTap(clock, at(1), [] {}); }, 409, "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AppReply reply = row.call();
        EXPECT_EQ(reply.status, row.status) << reply.body;
        EXPECT_TRUE(reply.lines.empty()) << "a refused call leaves nothing";
        const auto body = json(reply.body);
        EXPECT_FALSE(std::string_view(body["reason"]).empty());
        if (row.kind.empty())
            continue;
        EXPECT_EQ(std::string_view(body["error"]["kind"]), row.kind);
        std::vector<std::string> path;
        for (const auto key : body["error"]["codingPath"].get_array())
            path.emplace_back(std::string_view(key));
        EXPECT_EQ(path, row.path);
    }
    EXPECT_EQ(model.activities().size(), 2u);
}

TEST_F(PhoneModelTest, KeepsABodyWithLineBreaksOnOneLineWithItsWarnings) {
    // A server that pretty-prints, and writes seconds since 1970 into a content-state date.
    const std::string body =
        "{\n  \"aps\": {\"timestamp\": " + since1970(0)
        + ", \"event\": \"start\", \"attributes-type\": \"RecordingActivityAttributes\",\n"
          "    \"attributes\": "
        + recordingAttributes + ", \"alert\": {\"title\": \"a b\", \"body\": \"c\"},\n"
        + "    \"content-state\": {\"phase\": \"recording\", \"startedAt\": " + since1970(0)
        + ", \"statusText\": \"R e c\", \"stopTitle\": \"Stop\"}}\n}\n";
    ASSERT_EQ(push(recordingToken, body, 0).status, 200);
    const auto timeline = linesOf(PhoneFile::timeline);
    ASSERT_EQ(timeline.size(), 1u);
    EXPECT_EQ(timeline[0].find('\n'), std::string::npos);
    EXPECT_NE(timeline[0].find(R"("statusText":"R e c")"), std::string::npos) << "strings keep their spaces";
    EXPECT_EQ(std::string(simdjson::minify(json(body))), std::string(simdjson::minify(json(timeline[0]))));

    const auto log = json(linesOf(PhoneFile::log).at(0));
    std::string warnings;
    for (const auto warning : log["warnings"].get_array())
        warnings += std::string(std::string_view(warning)) + "\n";
    EXPECT_NE(warnings.find("content-state: startedAt"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("seconds since 1970"), std::string::npos) << warnings;
}

TEST_F(PhoneModelTest, RestoringItsLinesGivesTheSamePhone) {
    push(recordingToken, startPush(0), 0);
    const std::string token = last().updateToken().value();
    push(token, updatePush(60, recordingState("interrupted")), 60);
    push(token, updatePush(30), 61);
    push(token, updatePush(8 * hour + 1), 62);
    push(token, updatePush(70), 63); // ignored only because the push before showed the 8 hours
    const std::string clockStart =
        R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
        + clockState() + "}";
    const std::string id(json(app(model.appStart(clockStart, at(100))).body)["id"].get_string().value());
    app(model.appEnd(id, R"({"dismissalPolicy":{"after":)" + since2001(3 * hour) + "}}", at(200)));

    PhoneModel restored{bundleId, model.pushToStartTokens()};
    for (const PhoneActivity* activity : model.activities()) {
        StoredActivity stored{activity->id(), {}, {}};
        for (const DurableLine& line : kept)
            if (line.activityId == activity->id())
                (line.file == PhoneFile::timeline ? stored.timeline : stored.received).push_back(line.text);
        ASSERT_EQ(restored.restore(stored, at(300)), std::nullopt);
    }
    for (const double moment : {300.0, 2 * hour, 4 * hour, 9 * hour})
        EXPECT_EQ(restored.activitiesJson(at(moment)), model.activitiesJson(at(moment))) << moment;
    const auto verdicts = [](const PhoneModel& phone) {
        std::string all;
        for (const PhoneActivity* activity : phone.activities())
            for (const ActivityEntry& entry : activity->entries())
                all += std::string(verdictName(entry.outcome.verdict)) + " " + entry.outcome.because + "\n";
        return all;
    };
    EXPECT_EQ(verdicts(restored), verdicts(model));
    EXPECT_EQ(restored.activity(model.activities().front()->id())->updateToken(), token);
}

} // namespace
} // namespace tessary::host::phone
