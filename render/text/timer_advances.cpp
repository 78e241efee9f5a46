#include "render/text/timer_advances.h"

#include <array>
#include <map>
#include <mutex>
#include <tuple>

namespace tessary::render::text {

std::span<const std::string_view> timerCharacters() {
    static constexpr std::array<std::string_view, 12> characters{"0", "1", "2", "3", "4", "5",
                                                                 "6", "7", "8", "9", ":", "\u2014"};
    return characters;
}

std::shared_ptr<const TimerAdvances> timerAdvances(const TextMeasurer& measurer, const TextRequest& request) {
    using Key = std::tuple<const TextMeasurer*, FontWeight, bool, display::LayoutDirection>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const TimerAdvances>> known;
    const Key key{&measurer, request.weight, request.tabularDigits, request.direction};
    {
        std::lock_guard lock(mutex);
        if (const auto it = known.find(key); it != known.end())
            return it->second;
    }
    const TextRequest whole{
        .weight = request.weight, .tabularDigits = request.tabularDigits, .direction = request.direction};
    auto out = std::make_shared<TimerAdvances>();
    for (const std::string_view character : timerCharacters())
        out->advances.emplace_back(character, measurer.shape(character, whole)->width);
    for (const auto& [first, alone] : out->advances) {
        for (const std::string_view second : timerCharacters()) {
            const std::string pair = first + std::string(second);
            const auto shaped = measurer.shape(pair, whole);
            if (shaped->clusters.size() == 2 && shaped->clusters[0].advance != alone)
                out->kerning.emplace_back(pair, shaped->clusters[0].advance - alone);
        }
    }
    std::lock_guard lock(mutex);
    return known.try_emplace(key, std::move(out)).first->second;
}

} // namespace tessary::render::text
