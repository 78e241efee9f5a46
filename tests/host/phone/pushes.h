#pragma once

#include "host/push_service/push_receiver.h"
#include "platform/foundation/date.h"

#include <cstdint>
#include <optional>
#include <string>

// Payloads and push requests for the phone's tests. Moments are given in seconds after `t0`, the
// timestamp of the first start; the payloads write them as seconds since 1970, the content states'
// dates as seconds since 2001.
namespace tessary::host::phone::testing {

inline const foundation::Date t0 = foundation::Date::fromUnixTime(1766000000);
inline constexpr double hour = 3600;

[[nodiscard]] inline foundation::Date at(double seconds) {
    return t0.addingTimeInterval(seconds);
}
[[nodiscard]] inline std::string since1970(double seconds) {
    return std::to_string(static_cast<std::int64_t>(at(seconds).unixTime()));
}
[[nodiscard]] inline std::string since2001(double seconds) {
    return std::to_string(static_cast<std::int64_t>(at(seconds).timeIntervalSinceReferenceDate()));
}

[[nodiscard]] inline std::string recordingState(std::string_view phase = "recording") {
    return R"({"phase":")" + std::string(phase) + R"(","startedAt":)" + since2001(0)
           + R"(,"statusText":"Recording","stopTitle":"Stop"})";
}
inline const std::string recordingAttributes = R"({"noteName":"Lecture","noteID":"n1"})";
[[nodiscard]] inline std::string clockState(std::string_view detail = "") {
    return R"({"mode":"timer","runState":"running","startedAt":)" + since2001(0) + R"(,"endsAt":)"
           + since2001(600) + R"(,"title":"Tea","detail":")" + std::string(detail)
           + R"(","finishedText":"Done"})";
}

// {"aps": {"timestamp", "event": "start", ...}}, with an alert unless `extra` says otherwise.
[[nodiscard]] inline std::string
startPush(double timestamp, std::string_view extra = R"(,"input-push-token":1)", bool alert = true) {
    return R"({"aps":{"timestamp":)" + since1970(timestamp)
           + R"(,"event":"start","attributes-type":"RecordingActivityAttributes","attributes":)"
           + recordingAttributes + R"(,"content-state":)" + recordingState()
           + (alert ? R"(,"alert":{"title":"Lecture","body":"Recording"})" : "") + std::string(extra) + "}}";
}
[[nodiscard]] inline std::string updatePush(double timestamp, std::string_view state = "",
                                            std::string_view extra = "") {
    return R"({"aps":{"timestamp":)" + since1970(timestamp) + R"(,"event":"update","content-state":)"
           + (state.empty() ? recordingState() : std::string(state)) + std::string(extra) + "}}";
}
[[nodiscard]] inline std::string endPush(double timestamp, std::string_view extra = "") {
    return R"({"aps":{"timestamp":)" + since1970(timestamp) + R"(,"event":"end")" + std::string(extra) + "}}";
}

inline const std::string bundleId = "app.tessary";
inline const std::string recordingToken(64, 'a');
inline const std::string clockToken(64, 'c');

[[nodiscard]] inline push_service::PushRequest
pushTo(std::string token, std::string body, std::string topic = bundleId + ".push-type.liveactivity") {
    return {.deviceToken = std::move(token),
            .apnsId = "00000000-0000-4000-8000-000000000001",
            .topic = std::move(topic),
            .pushType = "liveactivity",
            .body = std::move(body)};
}

} // namespace tessary::host::phone::testing
