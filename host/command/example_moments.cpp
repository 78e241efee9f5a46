#include "host/command/example_moments.h"

#include <utility>

namespace tessary::host::command {

std::string_view exampleMoment(std::string_view fileName) {
    static constexpr std::pair<std::string_view, std::string_view> own[] = {
        {"clock-timer-running.json", "+2m30s"},           // half its 5 minutes
        {"timer-with-an-out-of-order-push.jsonl", "+3m"}, // before its pause at 5 min
    };
    for (const auto& [name, moment] : own)
        if (name == fileName)
            return moment;
    return defaultExampleMoment;
}

} // namespace tessary::host::command
