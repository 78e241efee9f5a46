#pragma once

#include "platform/activity/widget_bundle.h"
#include "platform/foundation/date.h"
#include "platform/foundation/json_document.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessary::host::extension {

// Requests longer than this are refused unread; the platform allows 4 KB for each half of an activity.
inline constexpr std::size_t maxRequestLength = 1024 * 1024;

// Answers the host's requests for one widget bundle: one request line in, one answer line out
// (without the line end). Never throws: whatever is wrong with a request comes back as an error
// answer. The line protocol is described in docs/protocol.md.
class RequestHandler {
public:
    using Clock = std::function<foundation::Date()>;

    explicit RequestHandler(activity::TupleWidget bundle, Clock clock = foundation::Date::now);

    [[nodiscard]] std::string answer(std::string_view line);
    // The answer to a line longer than maxRequestLength.
    [[nodiscard]] static std::string overlongAnswer();

private:
    void answerViews(foundation::JsonWriter& writer, simdjson::dom::element request);
    void answerIntent(foundation::JsonWriter& writer, simdjson::dom::element request);

    activity::TupleWidget bundle_;
    Clock clock_;
    foundation::JsonParser parser_;
    simdjson::ondemand::parser idParser_; // finds the id's own text in the line
};

} // namespace tessary::host::extension
