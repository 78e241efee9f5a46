#pragma once

#include "host/lifecycle/activity_life.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::host::phone {

// What the phone does with a push (or an app call) that reached it:
enum class Verdict {
    applied, // it changes the activity
    ignored, // the platform's rules leave it out (lifecycle::IgnoredBecause)
    dropped, // the phone never shows it: it does not decode, or it is a start the phone refuses
};

[[nodiscard]] std::string_view verdictName(Verdict verdict);

// The phone's verdict on one push, with check's warnings on its payload.
struct PushOutcome {
    Verdict verdict = Verdict::applied;                      // controls whether the push counts
    std::optional<lifecycle::IgnoredBecause> ignoredBecause; // controls the rule named, when ignored
    std::string because;               // controls the sentence saying why; empty when applied
    std::vector<std::string> warnings; // controls the warnings logged with it

    [[nodiscard]] static PushOutcome dropped(std::string because, std::vector<std::string> warnings = {}) {
        return {Verdict::dropped, std::nullopt, std::move(because), std::move(warnings)};
    }
};

} // namespace tessary::host::phone
