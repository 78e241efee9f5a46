#include "clock/clock_lock_screen_view.h"

#include "clock/clock_readout.h"
#include "clock/clock_rules.h"
#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "platform/ui/text.h"

namespace tessary::clock {

using components::actionForegroundColor;
using ui::Alignment;
using ui::EdgeSet;
using ui::Font;
using ui::View;

const foundation::UnicodeString& clockSubtitle(const ClockContext& context) {
    if (isFinished(context))
        return context.state.finishedText;
    if (!context.state.detail.empty())
        return context.state.detail;
    return context.state.title;
}

View ClockLockScreenView::body() const {
    const ui::Color color = clockColor(context);
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 13},
               {
                   components::AppIconBadge{.size = 46, .tint = color, .glowing = clockBadgeGlows(context)},
                   ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
                              {
                                  ui::Text::verbatim(context.state.title)
                                      .font(Font::headline)
                                      .foregroundStyle(actionForegroundColor())
                                      .lineLimit(1),
                                  ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 5},
                                             {
                                                 ui::Image::system(clockSymbol(context))
                                                     .font(Font::caption2)
                                                     .foregroundStyle(color),
                                                 ui::Text::verbatim(clockSubtitle(context))
                                                     .font(Font::caption)
                                                     .foregroundStyle(components::secondaryTextColor())
                                                     .lineLimit(2),
                                             }),
                              })
                       .frame({.maxWidth = ui::infinity, .alignment = Alignment::leading}),
                   View(ClockReadout{context})
                       .font(Font::system(Font::TextStyle::title2, Font::Design::rounded)
                                 .withWeight(Font::Weight::semibold))
                       .monospacedDigit()
                       .foregroundStyle(actionForegroundColor())
                       .lineLimit(1)
                       .minimumScaleFactor(0.6)
                       .frame({.width = 96, .alignment = Alignment::trailing}),
               })
        .padding(EdgeSet::horizontal, 16)
        .padding(EdgeSet::vertical, 16);
}

ui::Fields ClockLockScreenView::fields() const {
    return {{"context", context.fields()}};
}

} // namespace tessary::clock
