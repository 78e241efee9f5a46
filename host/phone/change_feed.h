#pragma once

#include "platform/foundation/date.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessary::host::phone {

// One change the phone tells its page of, as it happens.
struct PhoneChange {
    enum class Kind {
        push,  // a push reached the phone: answered, and judged when it reached an activity
        app,   // the app started, updated or ended an activity, or Stop was tapped
        state, // time changed what is shown: an activity began, turned stale, ended, was dismissed
    };
    Kind kind = Kind::state; // controls what happened
    std::string activityId;  // controls the activity it concerns; empty for a push that reached none
    foundation::Date at;     // controls when, on the phone's clock
    std::string json;        // controls the change as the feed sends it: one JSON object
};

// The phone's subscribers. A subscriber may subscribe or unsubscribe anyone, itself included, while it is
// told of a change; one unsubscribed then is not told of it.
class ChangeFeed {
public:
    using Subscriber = std::function<void(const PhoneChange&)>;

    [[nodiscard]] std::uint64_t subscribe(Subscriber subscriber);
    void unsubscribe(std::uint64_t id);
    void publish(const PhoneChange& change) const;

private:
    using Subscribers = std::vector<std::pair<std::uint64_t, std::shared_ptr<const Subscriber>>>;
    Subscribers subscribers_;
    std::uint64_t nextId_ = 1;
    // The subscribers as they were when the change being told came, kept between changes so that telling
    // one makes no list; a change told while another is being told makes a list of its own.
    mutable Subscribers telling_;
    mutable bool publishing_ = false;
};

} // namespace tessary::host::phone
