#pragma once

#include "host/phone/group_commit_appender.h"
#include "platform/foundation/date.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tessary::host::phone {

struct PhoneOptions {
    std::filesystem::path stateDir; // controls the folder the phone keeps its state in, made when missing
    std::string bundleId = "app.tessary"; // controls the app's bundle id: pushes come for the topic
                                          // "<bundle id>.push-type.liveactivity"
    std::function<foundation::Date()> clock = &foundation::Date::now; // controls the phone's clock (tests
                                                                      // pass a fake one)
    AppenderOptions appender;                                         // controls the writer's pauses (tests)
};

} // namespace tessary::host::phone
