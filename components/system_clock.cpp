#include "components/system_clock.h"

#include "platform/foundation/json_writer.h"
#include "platform/ui/text.h"
#include "platform/ui/view_json.h"

namespace tessary::components {

ui::View SystemClock::body() const {
    return ui::Text::timer(range, pausedAt, countsDown, /*showsHours=*/true)
        .multilineTextAlignment(ui::TextAlignment::trailing);
}

void SystemClock::writeFields(foundation::JsonWriter& writer) const {
    writer.key("range");
    ui::writeJson(writer, range);
    writer.member("countsDown", countsDown).key("pausedAt");
    ui::writeJson(writer, pausedAt);
}

} // namespace tessary::components
