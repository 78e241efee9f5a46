#include "recording/recording_lock_screen_view.h"

#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "platform/ui/text.h"
#include "recording/elapsed_time.h"
#include "recording/recording_rules.h"
#include "recording/status_line.h"
#include "recording/stop_button.h"

namespace tessary::recording {

using components::actionForegroundColor;
using components::AppIconBadge;
using ui::Alignment;
using ui::EdgeSet;
using ui::Font;
using ui::HorizontalAlignment;
using ui::OptionalView;
using ui::View;

View RecordingLockScreenView::body() const {
    const RecordingState& state = context.state;
    return ui::HStack(
               {.alignment = ui::VerticalAlignment::center, .spacing = 13},
               {
                   AppIconBadge{
                       .size = 46, .tint = phaseColor(state.phase), .glowing = recordingBadgeGlows(state)},
                   ui::VStack({.alignment = HorizontalAlignment::leading, .spacing = 3},
                              {
                                  ui::Text::verbatim(context.attributes.noteName)
                                      .font(Font::headline)
                                      .foregroundStyle(actionForegroundColor())
                                      .lineLimit(1),
                                  StatusLine{state},
                              })
                       .frame({.maxWidth = ui::infinity, .alignment = Alignment::leading}),
                   ui::VStack(
                       {.alignment = HorizontalAlignment::trailing, .spacing = 6},
                       {
                           View(ElapsedTime{state})
                               .font(Font::system(Font::TextStyle::title2, Font::Design::rounded)
                                         .withWeight(Font::Weight::semibold))
                               .monospacedDigit()
                               .foregroundStyle(actionForegroundColor())
                               .lineLimit(1)
                               .minimumScaleFactor(0.6)
                               .frame({.width = 96, .alignment = Alignment::trailing}),
                           showsStopButton(state) ? OptionalView(StopButton{state.stopTitle}) : std::nullopt,
                       })
                       .fixedSize(/*horizontal=*/true, /*vertical=*/false),
               })
        .padding(EdgeSet::horizontal, 16)
        .padding(EdgeSet::vertical, 16);
}

ui::Fields RecordingLockScreenView::fields() const {
    return {{"context", context.fields()}};
}

} // namespace tessary::recording
