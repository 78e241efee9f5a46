#pragma once

#include "host/phone/change_feed.h"
#include "host/phone/phone_activity.h"
#include "host/push_service/push_receiver.h"
#include "platform/foundation/json_document.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::phone {

// The files of the phone's state folder that a line goes to.
enum class PhoneFile {
    timeline, // the activity's timeline: one payload per line, as check, render and demo read it
    received, // beside it, one line per line of the timeline: how that line came (headers, app call)
    log,      // every push and app call, with its answer, verdict and warnings; refused pushes only here
};

// One line the phone keeps: it answers only once the line is durable.
struct DurableLine {
    PhoneFile file = PhoneFile::log; // controls the file
    std::string_view activityId;     // controls whose timeline, for the first two files: the activity's
                                     // own id, which lives as long as the model
    std::string text;                // controls the line, without its line end
};

// A push's answer and the lines to keep before it is sent.
struct PushReceipt {
    push_service::PushAnswer answer;
    std::vector<DurableLine> lines;
};

// An app call's answer: an HTTP status with a JSON body ({"reason": ...} for a 4xx), and the lines to
// keep before it is sent.
struct AppReply {
    int status = 200;
    std::string body;
    std::vector<DurableLine> lines;
};

// An activity's files as the state folder held them: its timeline and the line beside each of its lines.
struct StoredActivity {
    std::string id;
    std::vector<std::string> timeline;
    std::vector<std::string> received;
};

// The push-to-start token of each activity type, by type name.
using PushToStartTokens = std::map<std::string, std::string, std::less<>>;

// The phone: its activities, its tokens, its verdict and answer on every push and app call, and the
// changes time brings. Pure: it reads no clock (every call is given the phone's moment) and does no I/O;
// what is to be kept comes back as lines.
//
// Answers to a push, before any payload is read:
// - a token that is neither a push-to-start token nor an activity's update token: 400 BadDeviceToken;
// - a topic other than `<bundle id>.push-type.liveactivity`: 400 DeviceTokenNotForTopic;
// - the update token of an activity that has ended (its end push's timestamp, or its 8 hours, has
//   passed by the phone's clock): 410 Unregistered, with the end as the timestamp;
// - otherwise 200, whatever the phone then makes of the payload, as the platform's push service does.
// A push to a push-to-start token starts an activity when it is a start of that token's type that
// decodes, has an alert and a stale date still to come; anything else is dropped. A push to an update
// token is judged by the activity (PhoneActivity), a start there being ignored as one already started.
class PhoneModel {
public:
    PhoneModel(std::string bundleId, PushToStartTokens pushToStartTokens);

    [[nodiscard]] PushReceipt receivePush(const push_service::PushRequest& request, foundation::Date now);

    // The app's calls (app_calls.h), made at `now`. Unknown id 404; a body that does not decode 400 with
    // the error's kind and coding path; a call on an ended activity 410; a tap on what is not a
    // recording, or not recording, 409. An app call's payload is timestamped `now`, or a millisecond after
    // the last line the activity applied, so that the app's calls apply in the order it makes them.
    [[nodiscard]] AppReply appStart(std::string_view body, foundation::Date now);
    [[nodiscard]] AppReply appUpdate(std::string_view id, std::string_view body, foundation::Date now);
    [[nodiscard]] AppReply appEnd(std::string_view id, std::string_view body, foundation::Date now);
    // A tap on the recording's Stop button: `performIntent` runs the extension's intent, then the app
    // sends the next content state, with phase "stopped" and "clockStoppedAt" now.
    [[nodiscard]] AppReply appTap(std::string_view id, foundation::Date now,
                                  const std::function<void()>& performIntent);

    // {"activities": [...]} (PhoneActivity::writeJson), in the order they started.
    [[nodiscard]] std::string activitiesJson(foundation::Date now) const;
    // One activity's JSON, or a 404.
    [[nodiscard]] AppReply activityJson(std::string_view id, foundation::Date now) const;
    // {"RecordingActivityAttributes": "...", ...}
    [[nodiscard]] std::string pushToStartTokensJson() const;

    // Takes an activity back from the state folder, replaying its lines with the moments they were
    // judged at. Returns what kept it from being restored, if anything.
    [[nodiscard]] std::optional<std::string> restore(const StoredActivity& stored, foundation::Date now);

    // Tells the subscribers what time has changed up to `now` (each change at its moment).
    void advance(foundation::Date now);
    // The first moment after `now` at which what some activity shows changes.
    [[nodiscard]] std::optional<foundation::Date> nextChange(foundation::Date now) const;

    [[nodiscard]] ChangeFeed& changes() { return changes_; }
    [[nodiscard]] const PhoneActivity* activity(std::string_view id) const;
    [[nodiscard]] std::vector<const PhoneActivity*> activities() const;
    [[nodiscard]] const PushToStartTokens& pushToStartTokens() const { return pushToStartTokens_; }
    [[nodiscard]] const std::string& topic() const { return topic_; }

private:
    struct Held {
        std::unique_ptr<PhoneActivity> activity;
        lifecycle::Shown reported;      // what the subscribers were last told is shown
        foundation::Date reportedUntil; // up to when they were told
    };

    Held* find(std::string_view id);
    [[nodiscard]] const Held* find(std::string_view id) const;
    PhoneActivity& add(std::unique_ptr<PhoneActivity> activity, foundation::Date now);
    void reported(Held& held, foundation::Date now);
    [[nodiscard]] PushReceipt refuse(const push_service::PushRequest& request, foundation::Date now,
                                     push_service::PushAnswer answer, const PhoneActivity* activity);
    // A push the phone drops before any timeline holds it: the log keeps it whole.
    [[nodiscard]] PushReceipt dropOutside(const push_service::PushRequest& request, foundation::Date now,
                                          const PhoneActivity* activity, PushOutcome outcome);
    // Tells the subscribers of a push's change.
    void publishPush(const push_service::PushRequest& request, foundation::Date now,
                     const push_service::PushAnswer& answer, const PhoneActivity* activity,
                     const std::optional<ReceivedPayload>& payload, const PushOutcome* outcome);
    [[nodiscard]] AppReply appLine(Held& held, std::string_view call, std::string line, foundation::Date now);
    [[nodiscard]] AppReply checkedOpen(std::string_view id, foundation::Date now, Held*& held);
    [[nodiscard]] foundation::Date appTimestamp(const PhoneActivity& activity, foundation::Date now) const;

    std::string topic_;
    PushToStartTokens pushToStartTokens_;
    std::vector<Held> activities_;
    std::map<std::string, std::size_t, std::less<>> byId_, byUpdateToken_;
    ChangeFeed changes_;
    foundation::JsonParser parser_;
    // A push's change is made here and told, its strings' room kept for the next push's.
    PhoneChange pushChange_;
    bool pushChangeInUse_ = false;
};

} // namespace tessary::host::phone
