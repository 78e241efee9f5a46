#include "platform/activity/main_actor.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tessary::activity {
namespace {

struct Handoff {
    const std::function<void()>* work;
    bool done = false;
};

struct MainActorState {
    std::atomic<std::thread::id> owner{};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Handoff*> pending;
};

MainActorState& state() {
    static MainActorState instance;
    return instance;
}

} // namespace

void MainActor::adoptCurrentThread() {
    state().owner = std::this_thread::get_id();
}

bool MainActor::isCurrent() {
    return state().owner.load() == std::this_thread::get_id();
}

void MainActor::run(const std::function<void()>& work) {
    auto& s = state();
    std::thread::id none{};
    s.owner.compare_exchange_strong(none, std::this_thread::get_id());
    if (isCurrent()) {
        work();
        return;
    }
    Handoff handoff{&work};
    std::unique_lock lock(s.mutex);
    s.pending.push_back(&handoff);
    s.changed.notify_all();
    s.changed.wait(lock, [&] { return handoff.done; });
}

void MainActor::drain() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    while (!s.pending.empty()) {
        Handoff* handoff = s.pending.front();
        s.pending.pop_front();
        lock.unlock();
        (*handoff->work)();
        lock.lock();
        handoff->done = true;
        s.changed.notify_all();
    }
}

} // namespace tessary::activity
