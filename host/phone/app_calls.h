#pragma once

#include "host/input/activity_types.h"
#include "platform/foundation/json_document.h"

#include <optional>
#include <string>
#include <string_view>

// The app's own calls on its activities (request, update, end), as the app interface's bodies carry them,
// and the push payloads the platform would apply for them: a timeline replays app calls and pushes alike.
// Bodies use the activity file's member names; their dates count seconds since 2001, as the records'.
namespace tessary::host::phone {

// An alert the app's update raises.
struct AppAlert {
    std::string title;                // controls the alert's title
    std::string body;                 // controls the alert's text
    std::optional<std::string> sound; // controls the sound named, when any
};

// {"attributesType", "attributes", "contentState", "staleDate", "relevanceScore", "pushType": "token"}
struct AppStart {
    const input::ActivityType* type = nullptr;
    std::optional<input::AnyAttributes> attributes;     // always present once decoded
    std::optional<input::AnyContentState> contentState; // always present once decoded
    std::optional<foundation::Date> staleDate;
    std::optional<double> relevanceScore;
    bool pushToken = false; // the app asks for an update token ("pushType": "token")
};

// {"contentState", "staleDate", "relevanceScore", "alert": {"title", "body", "sound"}}
struct AppUpdate {
    std::optional<input::AnyContentState> contentState; // always present once decoded
    std::optional<foundation::Date> staleDate;
    std::optional<double> relevanceScore;
    std::optional<AppAlert> alert;
};

// When an ended activity leaves the lock screen.
struct DismissalPolicy {
    enum class Kind { byDefault, immediate, after };
    Kind kind = Kind::byDefault;
    std::optional<foundation::Date> after; // for `after`
};

// {"contentState", "staleDate", "relevanceScore", "dismissalPolicy": "default" | "immediate" | {"after":
// date}}
struct AppEnd {
    std::optional<input::AnyContentState> contentState; // none keeps the content shown
    std::optional<foundation::Date> staleDate;
    std::optional<double> relevanceScore;
    DismissalPolicy dismissal;
};

// Each throws DecodingError with a coding path from the top of the body; an update's and an end's
// content state is decoded as `type`.
[[nodiscard]] AppStart decodeAppStart(std::string_view body, foundation::JsonParser& parser);
[[nodiscard]] AppUpdate decodeAppUpdate(std::string_view body, const input::ActivityType& type,
                                        foundation::JsonParser& parser);
[[nodiscard]] AppEnd decodeAppEnd(std::string_view body, const input::ActivityType& type,
                                  foundation::JsonParser& parser);

// The payloads, one line each, with `timestamp` as their "timestamp" (seconds since 1970, to the
// millisecond) and the app's dates converted to the payload's seconds since 1970. A start asks for an
// update token with "input-push-token": 1; an immediate dismissal is a dismissal date at the end.
[[nodiscard]] std::string startPayload(const AppStart& start, foundation::Date timestamp);
[[nodiscard]] std::string updatePayload(const AppUpdate& update, foundation::Date timestamp);
[[nodiscard]] std::string endPayload(const AppEnd& end, foundation::Date timestamp);

} // namespace tessary::host::phone
