#include "host/phone/app_interface.h"
#include "host/phone/phone.h"
#include "http_client.h"
#include "pushes.h"
#include "temporary_folder.h"

#include <event2/event.h>
#include <gtest/gtest.h>
#include <simdjson.h>

namespace tessary::host::phone {
namespace {

using namespace testing;
using foundation::Date;

const std::string recordingStart = R"({"attributesType":"RecordingActivityAttributes","attributes":)"
                                   + recordingAttributes + R"(,"contentState":)" + recordingState()
                                   + R"(,"pushType":"token"})";
const std::string clockStart =
    R"({"attributesType":"ClockActivityAttributes","attributes":{"noteName":"T"},"contentState":)"
    + clockState() + "}";

// A phone on the real clock with its app interface on loopback, its loop on a thread of its own.
class AppInterfaceTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    event_base* base = event_base_new();
    std::unique_ptr<Phone> phone =
        std::make_unique<Phone>(base, PhoneOptions{.stateDir = folder.path, .bundleId = bundleId});
    std::uint16_t port = phone->startAppInterface(base, "127.0.0.1", 0);
    std::unique_ptr<LoopThread> loop = std::make_unique<LoopThread>(base);

    ~AppInterfaceTest() override {
        loop.reset();
        phone.reset();
        event_base_free(base);
    }

    simdjson::dom::parser parser;
    simdjson::dom::element json(const std::string& text) { return parser.parse(text).value(); }
    std::string start(HttpClient& client, const std::string& body) {
        const HttpResponse started = client.request("POST", "/app/activities", body);
        EXPECT_EQ(started.status, 200) << started.body;
        return std::string(json(started.body)["id"].get_string().value());
    }
};

TEST_F(AppInterfaceTest, StartsUpdatesTapsListsAndEndsAnActivity) {
    HttpClient client(port);
    const HttpResponse started = client.request("POST", "/app/activities", recordingStart);
    ASSERT_EQ(started.status, 200) << started.body;
    EXPECT_NE(started.headers.find("application/json"), std::string::npos);
    const std::string id(json(started.body)["id"].get_string().value());
    const std::string token(json(started.body)["pushToken"].get_string().value());
    EXPECT_EQ(token.size(), 64u);

    const HttpResponse updated = client.request("POST", "/app/activities/" + id + "/update",
                                                R"({"contentState":)" + recordingState() + R"(,"staleDate":)"
                                                    + since2001(10 * 365 * 24 * hour)
                                                    + R"(,"alert":{"title":"Still","body":"recording"}})");
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(std::string_view(json(updated.body)["verdict"]), "applied");

    const auto listed = json(client.request("GET", "/app/activities").body)["activities"].at(0);
    EXPECT_EQ(std::string_view(listed["id"]), id);
    EXPECT_EQ(std::string_view(listed["attributesType"]), "RecordingActivityAttributes");
    EXPECT_EQ(std::string_view(listed["state"]), "active");
    EXPECT_EQ(bool(listed["isStale"]), false);
    EXPECT_EQ(std::string_view(listed["pushToken"]), token);
    EXPECT_EQ(std::string_view(listed["contentState"]["phase"]), "recording");
    EXPECT_EQ(double(listed["staleDate"]), at(10 * 365 * 24 * hour).timeIntervalSinceReferenceDate());

    const Date before = Date::now();
    const HttpResponse tapped = client.request("POST", "/app/activities/" + id + "/tap");
    const Date after = Date::now();
    ASSERT_EQ(tapped.status, 200) << tapped.body;
    const auto stopped = json(tapped.body)["activity"]["contentState"];
    EXPECT_EQ(std::string_view(stopped["phase"]), "stopped");
    const double clockStoppedAt = stopped["clockStoppedAt"];
    EXPECT_GE(clockStoppedAt, before.timeIntervalSinceReferenceDate() - 0.001);
    EXPECT_LE(clockStoppedAt, after.timeIntervalSinceReferenceDate() + 0.001);
    EXPECT_EQ(client.request("POST", "/app/activities/" + id + "/tap").status, 409)
        << "it is no longer recording";

    ASSERT_EQ(
        client.request("POST", "/app/activities/" + id + "/end", R"({"dismissalPolicy":"immediate"})").status,
        200);
    EXPECT_EQ(std::string_view(json(client.request("GET", "/app/activities/" + id).body)["state"]),
              "dismissed");
    const HttpResponse late = client.request("POST", "/app/activities/" + id + "/update",
                                             R"({"contentState":)" + recordingState() + "}");
    EXPECT_EQ(late.status, 410) << late.body;

    // Each call was answered once its line was in the timeline.
    const std::string timeline = fileText(folder.path / "timelines" / (id + ".jsonl"));
    EXPECT_EQ(std::ranges::count(timeline, '\n'), 4);
}

TEST_F(AppInterfaceTest, AnswersEveryBadRequestAndTheNextOne) {
    HttpClient client(port);
    const std::string recording = start(client, recordingStart);
    const std::string clock = start(client, clockStart);
    const struct {
        std::string method, path, body;
        int status;
        std::string kind;
    } rows[]{
        {"GET", "/nowhere", "", 404, ""},
        {"DELETE", "/app/activities", "", 405, ""},
        {"POST", "/app/activities", "{", 400, "dataCorrupted"},
        {"POST", "/app/activities", R"({"attributesType":"RecordingActivityAttributes"})", 400,
         "keyNotFound"},
        {"POST", "/app/activities/no-such-id/update", "{}", 404, ""},
        {"POST", "/app/activities/" + recording + "/update", R"({"contentState":{}})", 400, "keyNotFound"},
        {"GET", "/app/activities/" + recording + "/tap", "", 405, ""},
        {"POST", "/app/activities/" + recording + "/rewind", "", 404, ""},
        {"POST", "/app/activities/" + clock + "/tap", "", 409, ""},
        {"POST", "/app/activities/" + recording + "/update", std::string(AppInterface::maxBodySize + 1, ' '),
         413, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.method + " " + row.path);
        const HttpResponse response = client.request(row.method, row.path, row.body);
        EXPECT_EQ(response.status, row.status) << response.body;
        const auto body = json(response.body);
        EXPECT_FALSE(std::string_view(body["reason"]).empty()) << response.body;
        if (!row.kind.empty()) {
            EXPECT_EQ(std::string_view(body["error"]["kind"]), row.kind);
        }
        if (row.status == 405) {
            EXPECT_NE(response.headers.find("Allow: "), std::string::npos);
        }
        EXPECT_EQ(client.request("GET", "/app/activities").status, 200) << "the next request is answered";
    }
    // What is not HTTP closes its own connection only.
    {
        HttpClient garbage(port);
        garbage.send("NONSENSE\r\n\r\n");
        EXPECT_NE(garbage.readUntil("\r\n\r\n").find(" 400 "), std::string::npos);
    }
    const auto listed = json(HttpClient(port).request("GET", "/app/activities").body)["activities"];
    EXPECT_EQ(listed.get_array().size(), 2u) << "no refused call left anything";
}

TEST_F(AppInterfaceTest, TheChangeFeedSeesEachChange) {
    HttpClient feed(port);
    feed.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n");
    EXPECT_NE(feed.readUntil("\r\n\r\n").find("Content-Type: text/event-stream"), std::string::npos);

    {
        // Clients that leave: a feed, and a call before its answer.
        HttpClient leaving(port);
        leaving.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        (void)leaving.readUntil("\r\n\r\n");
        HttpClient impatient(port);
        impatient.send("POST /app/activities HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                       + std::to_string(clockStart.size()) + "\r\n\r\n" + clockStart);
    }
    (void)feed.readUntil("data: ");
    EXPECT_NE(feed.readUntil("\n\n").find(R"("attributesType":"ClockActivityAttributes")"),
              std::string::npos);

    HttpClient client(port);
    const std::string id = start(client, recordingStart);
    (void)feed.readUntil("data: ");
    const std::string event = feed.readUntil("\n\n");
    const auto change = json(event.substr(0, event.size() - 2));
    EXPECT_EQ(std::string_view(change["kind"]), "app");
    EXPECT_EQ(std::string_view(change["call"]), "start");
    EXPECT_EQ(std::string_view(change["activityId"]), id);
    EXPECT_EQ(std::string_view(change["activity"]["state"]), "active");

    ASSERT_EQ(client.request("POST", "/app/activities/" + id + "/tap").status, 200);
    (void)feed.readUntil("data: ");
    const std::string tap = feed.readUntil("\n\n");
    EXPECT_NE(tap.find(R"("call":"tap")"), std::string::npos) << tap;
}

// A feed client that stops reading is let go once too much waits for it, and the server goes on.
TEST_F(AppInterfaceTest, AFeedClientThatStopsReadingIsLetGo) {
    HttpClient stalled(port);
    stalled.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    (void)stalled.readUntil("\r\n\r\n");

    // The loop turns on this thread while changes far larger than a push's come, 48 MiB in all: more
    // than the limit and whatever the sockets hold.
    loop.reset();
    const PhoneChange large{.json = R"({"kind":"state","padding":")" + std::string(1 << 20, 'p') + "\"}"};
    for (int i = 0; i < 48; ++i) {
        phone->changes().publish(large);
        for (int turn = 0; turn < 4; ++turn)
            event_base_loop(base, EVLOOP_NONBLOCK);
    }
    loop = std::make_unique<LoopThread>(base);

    try {
        (void)stalled.readUntil("never sent");
        ADD_FAILURE() << "the feed ended without closing";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "the server closed the connection");
    }
    EXPECT_EQ(HttpClient(port).request("GET", "/app/activities").status, 200);
}

} // namespace
} // namespace tessary::host::phone
