#pragma once

#include "host/phone/group_commit_appender.h"
#include "host/phone/phone_model.h"
#include "host/phone/phone_options.h"
#include "host/phone/state_folder.h"
#include "host/push_service/push_receiver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct event;
struct event_base;

namespace tessary::host::phone {

class AppInterface;

// The phone stand-in, live on an event loop: the model (phone_model.h) fed by the push service and by
// the app, kept in its state folder (state_folder.h) through a group-commit appender, with a timer that
// wakes the loop at the next moment some activity changes, and the app interface over HTTP.
// Everything runs on the loop's thread; the loop is the host's main loop, whose thread runs the
// extension's intents.
class Phone final : public push_service::PushReceiver {
public:
    // Opens the state folder and resumes every activity in it, its life judged against the clock.
    // Throws std::runtime_error when the folder cannot be used.
    Phone(event_base* loop, PhoneOptions options);
    ~Phone() override;
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    // Judges a push at once and answers it once the lines it left are durable (500 InternalServerError
    // when they cannot be written).
    void receive(push_service::PushRequest request, push_service::AnswerPush answer) override;

    // The app's calls (PhoneModel); `reply` gets the status and JSON body once what the call left is
    // durable, at once for a refused call.
    using Reply = std::function<void(int status, std::string body)>;
    void appStart(std::string_view body, Reply reply);
    void appUpdate(std::string_view id, std::string_view body, Reply reply);
    void appEnd(std::string_view id, std::string_view body, Reply reply);
    // Runs the extension's stop-recording intent on the main actor, then stops the recording.
    void appTap(std::string_view id, Reply reply);

    // Serves the app interface (app_interface.h) over HTTP/1.1 on `host`:`port` of `loop`, which must be
    // the phone's; returns the port it listens on (the system's choice for port 0). Throws
    // std::runtime_error when it cannot listen there, std::invalid_argument for another loop.
    std::uint16_t startAppInterface(event_base* loop, const std::string& host = "127.0.0.1",
                                    std::uint16_t port = 0);
    [[nodiscard]] AppInterface* appInterface() const { return appInterface_.get(); }

    // Tells the subscribers what time has changed and re-arms the timer; the timer does this by itself,
    // a test that moves a fake clock calls it.
    void refresh();

    [[nodiscard]] const PhoneModel& model() const { return model_; }
    [[nodiscard]] ChangeFeed& changes() { return model_.changes(); }
    [[nodiscard]] foundation::Date now() const;
    [[nodiscard]] const StateFolder& stateFolder() const { return folder_; }
    // What kept an activity of the state folder from being resumed, one sentence each.
    [[nodiscard]] const std::vector<std::string>& restoreProblems() const { return restoreProblems_; }
    [[nodiscard]] AppenderStats appenderStats() const { return appender_.stats(); }

private:
    void keep(std::vector<DurableLine> lines, std::function<void(bool durable)> done);
    // The appender's name of a file of the state folder, made once per file.
    [[nodiscard]] const FileName& fileName(PhoneFile file, std::string_view activityId);
    void replyWhenKept(AppReply reply, Reply to);
    void armTimer();
    static void onTimer(int fd, short what, void* self);

    event_base* loop_;
    PhoneOptions options_;
    StateFolder folder_;
    PhoneModel model_;
    std::vector<std::string> restoreProblems_;
    // Each push's answer, until its lines are durable: the appender calls back in the order it was
    // given groups, so the first here is the one it calls back for (a callback that held the answer
    // itself would need an allocation of its own per push).
    struct KeptPush {
        push_service::AnswerPush answer;
        push_service::PushAnswer result;
    };
    void answerKeptPush(bool durable);
    // From pushesKeptFrom_ on, in a list whose room is kept (a deque made and freed a block every few
    // pushes).
    std::vector<KeptPush> pushesKept_;
    std::size_t pushesKeptFrom_ = 0;
    FileName logFile_;
    std::map<std::string, std::pair<FileName, FileName>, std::less<>> activityFiles_; // timeline, received
    GroupCommitAppender appender_;
    event* timer_ = nullptr;
    std::unique_ptr<AppInterface> appInterface_;
};

} // namespace tessary::host::phone
