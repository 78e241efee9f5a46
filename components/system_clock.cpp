#include "components/system_clock.h"

#include "platform/ui/text.h"

namespace tessary::components {

ui::View SystemClock::body() const {
    return ui::Text::timer(range, pausedAt, countsDown, /*showsHours=*/true)
        .multilineTextAlignment(ui::TextAlignment::trailing);
}

ui::Fields SystemClock::fields() const {
    return {{"range", range}, {"countsDown", countsDown}, {"pausedAt", pausedAt}};
}

} // namespace tessary::components
