#pragma once

#include "platform/date.h"
#include "platform/json_document.h"
#include "platform/widget_bundle.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessary::host {

// Requests longer than this are refused unread; the platform allows 4 KB for each half of an activity.
inline constexpr std::size_t maxRequestLength = 1024 * 1024;

// Answers the host's requests for one widget bundle: one request line in, one answer line out
// (without the line end). Never throws: whatever is wrong with a request comes back as an error
// answer. The line protocol is described in docs/protocol.md.
class RequestHandler {
public:
    using Clock = std::function<platform::Date()>;

    explicit RequestHandler(platform::TupleWidget bundle, Clock clock = platform::Date::now);

    [[nodiscard]] std::string answer(std::string_view line);
    // The answer to a line longer than maxRequestLength.
    [[nodiscard]] static std::string overlongAnswer();

private:
    void answerViews(platform::JsonWriter& writer, simdjson::dom::element request);
    void answerIntent(platform::JsonWriter& writer, simdjson::dom::element request);

    platform::TupleWidget bundle_;
    Clock clock_;
    platform::JsonParser parser_;
};

} // namespace tessary::host
