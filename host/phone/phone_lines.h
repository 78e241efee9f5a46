#pragma once

#include "host/phone/change_feed.h"
#include "host/phone/phone_activity.h"
#include "host/push_service/push_receiver.h"
#include "platform/foundation/json_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The JSON lines the phone keeps in its state folder (state_folder.h) and the changes it tells its
// subscribers, one function each; docs/phone.md shows every one.
namespace tessary::host::phone {

// A moment as the lines beside timelines and the log count it: milliseconds since 1970.
[[nodiscard]] std::int64_t millisecondsSince1970(foundation::Date moment);

// The line beside a timeline's line: how it came (a push's headers, or the app's call), when, and its
// answer; an activity's first line also names its update token.
[[nodiscard]] std::string receivedLine(const Arrival& arrival, const push_service::PushRequest* request,
                                       const std::optional<std::string>& updateToken);
// A push's line in the log; `keepsBody` for a push that no timeline holds, whose body the log then keeps.
[[nodiscard]] std::string pushLogLine(const push_service::PushRequest& request, foundation::Date now,
                                      const push_service::PushAnswer& answer, const PhoneActivity* activity,
                                      const std::optional<ReceivedPayload>& payload,
                                      const PushOutcome* outcome, bool keepsBody);
[[nodiscard]] std::string appLogLine(const ActivityEntry& entry, const PhoneActivity& activity);

// A push's change, made in `change` (whose strings keep their room from one push to the next).
void pushChange(PhoneChange& change, const push_service::PushRequest& request, foundation::Date now,
                const push_service::PushAnswer& answer, const PhoneActivity* activity,
                const std::optional<ReceivedPayload>& payload, const PushOutcome* outcome);
[[nodiscard]] PhoneChange appChange(const ActivityEntry& entry, const PhoneActivity& activity);
[[nodiscard]] PhoneChange stateChange(const PhoneActivity& activity, const lifecycle::Shown& shown,
                                      foundation::Date at);

// Members shared with the app interface's answers.
void writeOptionalString(foundation::JsonWriter& writer, std::string_view key,
                         const std::optional<std::string>& value);
void writeOutcome(foundation::JsonWriter& writer, const PushOutcome& outcome);
// "activity": the activity as at `moment`, or null.
void writeActivity(foundation::JsonWriter& writer, const PhoneActivity* activity, foundation::Date moment);

} // namespace tessary::host::phone
