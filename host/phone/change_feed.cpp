#include "host/phone/change_feed.h"

#include <algorithm>

namespace tessary::host::phone {

std::uint64_t ChangeFeed::subscribe(Subscriber subscriber) {
    const std::uint64_t id = nextId_++;
    subscribers_.emplace_back(id, std::make_shared<const Subscriber>(std::move(subscriber)));
    return id;
}

void ChangeFeed::unsubscribe(std::uint64_t id) {
    std::erase_if(subscribers_, [id](const auto& subscriber) { return subscriber.first == id; });
}

void ChangeFeed::publish(const PhoneChange& change) const {
    Subscribers own;
    const bool nested = publishing_;
    Subscribers& told = nested ? own : telling_;
    told.assign(subscribers_.begin(), subscribers_.end());
    publishing_ = true;
    struct Done {
        const ChangeFeed& feed;
        Subscribers& told;
        bool nested;
        ~Done() {
            told.clear();
            if (!nested)
                feed.publishing_ = false;
        }
    } done{*this, told, nested};
    for (const auto& [id, subscriber] : told)
        if (std::ranges::any_of(subscribers_, [id = id](const auto& each) { return each.first == id; }))
            (*subscriber)(change);
}

} // namespace tessary::host::phone
