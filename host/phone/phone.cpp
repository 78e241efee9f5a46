#include "host/phone/phone.h"

#include "entry/extension_intents.h"
#include "host/phone/app_interface.h"
#include "platform/activity/main_actor.h"
#include "recording/stop_recording_intent.h"

#include <algorithm>
#include <cmath>
#include <event2/event.h>
#include <stdexcept>

namespace tessary::host::phone {

using foundation::Date;

namespace {

// The timer wakes at least this often, so that a clock set forward or back is noticed (our choice).
constexpr double longestTimerSeconds = 60;

} // namespace

Phone::Phone(event_base* loop, PhoneOptions options)
    : loop_(loop), options_(std::move(options)), folder_(options_.stateDir),
      model_(options_.bundleId, folder_.pushToStartTokens()), logFile_(folder_.fileName(PhoneFile::log, {})),
      appender_(loop, options_.appender) {
    const Date resumedAt = now();
    for (const StoredActivity& stored : folder_.activities())
        if (const auto problem = model_.restore(stored, resumedAt))
            restoreProblems_.push_back("activity " + stored.id + ": " + *problem);
    timer_ = evtimer_new(loop_, &Phone::onTimer, this);
    if (!timer_)
        throw std::runtime_error("the phone cannot make its timer on the event loop");
    armTimer();
}

Phone::~Phone() {
    appInterface_.reset();
    event_free(timer_);
}

Date Phone::now() const {
    // Moments are kept to the millisecond: a resumed phone judges each line at the very moment it did.
    return Date::fromUnixTime(std::round(options_.clock().unixTime() * 1000) / 1000);
}

void Phone::keep(std::vector<DurableLine> lines, std::function<void(bool durable)> done) {
    // The lines are copied into a list the appender gave back, whose strings have room for them: the
    // model's own strings live only as long as this push's turn.
    std::vector<AppendLine> appended = appender_.spareLines();
    appended.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        appended[i].path = fileName(lines[i].file, lines[i].activityId);
        appended[i].text.assign(lines[i].text);
    }
    appender_.append(std::move(appended), std::move(done));
}

const FileName& Phone::fileName(PhoneFile file, std::string_view activityId) {
    if (file == PhoneFile::log)
        return logFile_;
    auto found = activityFiles_.find(activityId);
    if (found == activityFiles_.end())
        found = activityFiles_
                    .try_emplace(std::string(activityId), folder_.fileName(PhoneFile::timeline, activityId),
                                 folder_.fileName(PhoneFile::received, activityId))
                    .first;
    return file == PhoneFile::timeline ? found->second.first : found->second.second;
}

void Phone::receive(push_service::PushRequest request, push_service::AnswerPush answer) {
    PushReceipt receipt = model_.receivePush(request, now());
    pushesKept_.push_back({std::move(answer), std::move(receipt.answer)});
    try {
        keep(std::move(receipt.lines), [this](bool durable) { answerKeptPush(durable); });
    } catch (...) {
        pushesKept_.pop_back();
        throw;
    }
    armTimer();
}

void Phone::answerKeptPush(bool durable) {
    KeptPush kept = std::move(pushesKept_[pushesKeptFrom_++]);
    if (pushesKeptFrom_ == pushesKept_.size()) {
        pushesKept_.clear();
        pushesKeptFrom_ = 0;
    } else if (pushesKeptFrom_ >= 1024 && pushesKeptFrom_ * 2 >= pushesKept_.size()) {
        pushesKept_.erase(pushesKept_.begin(),
                          pushesKept_.begin() + static_cast<std::ptrdiff_t>(pushesKeptFrom_));
        pushesKeptFrom_ = 0;
    }
    kept.answer(durable ? std::move(kept.result)
                        : push_service::PushAnswer{500, "InternalServerError", std::nullopt});
}

void Phone::replyWhenKept(AppReply reply, Reply to) {
    if (reply.lines.empty()) {
        to(reply.status, std::move(reply.body));
        return;
    }
    std::vector<DurableLine> lines = std::move(reply.lines);
    keep(std::move(lines),
         [to = std::move(to), status = reply.status, body = std::move(reply.body)](bool durable) {
             if (durable)
                 to(status, body);
             else
                 to(500, R"({"reason":"the phone could not keep the call in its state folder"})");
         });
    armTimer();
}

void Phone::appStart(std::string_view body, Reply reply) {
    replyWhenKept(model_.appStart(body, now()), std::move(reply));
}

void Phone::appUpdate(std::string_view id, std::string_view body, Reply reply) {
    replyWhenKept(model_.appUpdate(id, body, now()), std::move(reply));
}

void Phone::appEnd(std::string_view id, std::string_view body, Reply reply) {
    replyWhenKept(model_.appEnd(id, body, now()), std::move(reply));
}

void Phone::appTap(std::string_view id, Reply reply) {
    replyWhenKept(model_.appTap(id, now(),
                                [] {
                                    // The phone's loop is the host's main loop, as the request loop
                                    // is: its thread runs the intent.
                                    activity::MainActor::adoptCurrentThread();
                                    (void)entry::performIntent(recording::StopRecordingIntent::typeName);
                                }),
                  std::move(reply));
}

std::uint16_t Phone::startAppInterface(event_base* loop, const std::string& host, std::uint16_t port) {
    if (loop != loop_)
        throw std::invalid_argument("the app interface runs on the phone's own event loop");
    appInterface_ = std::make_unique<AppInterface>(*this, loop, host, port);
    return appInterface_->port();
}

void Phone::refresh() {
    armTimer();
}

void Phone::armTimer() {
    const Date moment = now();
    model_.advance(moment);
    evtimer_del(timer_);
    double seconds = longestTimerSeconds;
    if (const auto next = model_.nextChange(moment))
        seconds = std::min(seconds,
                           next->timeIntervalSinceReferenceDate() - moment.timeIntervalSinceReferenceDate());
    const auto micros = static_cast<long>(std::ceil(std::max(seconds, 0.001) * 1e6));
    const timeval delay{micros / 1000000, micros % 1000000};
    evtimer_add(timer_, &delay);
}

void Phone::onTimer(int, short, void* self) {
    static_cast<Phone*>(self)->armTimer();
}

} // namespace tessary::host::phone
