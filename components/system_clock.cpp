#include "components/system_clock.h"

#include "platform/json_writer.h"
#include "platform/text_view.h"
#include "platform/view_json.h"

namespace tessary::components {

ui::View SystemClock::body() const {
    return ui::Text::timer(range, pausedAt, countsDown, /*showsHours=*/true)
        .multilineTextAlignment(ui::TextAlignment::trailing);
}

void SystemClock::writeFields(platform::JsonWriter& writer) const {
    writer.key("range");
    ui::writeJson(writer, range);
    writer.member("countsDown", countsDown).key("pausedAt");
    ui::writeJson(writer, pausedAt);
}

} // namespace tessary::components
