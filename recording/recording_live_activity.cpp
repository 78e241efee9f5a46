#include "recording/recording_live_activity.h"

#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "platform/ui/text.h"
#include "recording/elapsed_time.h"
#include "recording/phase_glyph.h"
#include "recording/recording_lock_screen_view.h"
#include "recording/recording_rules.h"
#include "recording/status_line.h"
#include "recording/stop_button.h"

#include <vector>

namespace tessary::recording {

using activity::DynamicIsland;
using activity::DynamicIslandExpandedRegion;
using components::actionForegroundColor;
using components::AppIconBadge;
using components::panelBackgroundColor;
using ui::Alignment;
using ui::EdgeSet;
using ui::Font;
using ui::HorizontalAlignment;
using ui::OptionalView;
using ui::View;

namespace {

View lockScreen(const RecordingContext& context) {
    return View(RecordingLockScreenView{context})
        .activityBackgroundTint(panelBackgroundColor())
        .activitySystemActionForegroundColor(actionForegroundColor());
}

std::vector<DynamicIslandExpandedRegion> expanded(const RecordingContext& context) {
    const RecordingState& state = context.state;
    std::vector<DynamicIslandExpandedRegion> regions;
    regions.reserve(3);
    regions.push_back({
        .position = DynamicIslandExpandedRegion::Position::leading,
        .priority = 0,
        .content =
            View(AppIconBadge{
                     .size = 34, .tint = phaseColor(state.phase), .glowing = recordingBadgeGlows(state)})
                .padding(EdgeSet::leading, 4),
    });
    regions.push_back({
        .position = DynamicIslandExpandedRegion::Position::trailing,
        .priority = 0,
        .content = View(ElapsedTime{state})
                       .font(Font::system(Font::TextStyle::title3, Font::Design::rounded)
                                 .withWeight(Font::Weight::semibold))
                       .monospacedDigit()
                       .foregroundStyle(actionForegroundColor())
                       .lineLimit(1)
                       .padding(EdgeSet::trailing, 4),
    });
    regions.push_back({
        .position = DynamicIslandExpandedRegion::Position::bottom,
        .priority = 0,
        .content =
            ui::VStack({.alignment = HorizontalAlignment::leading, .spacing = 10},
                       {
                           ui::VStack({.alignment = HorizontalAlignment::leading, .spacing = 3},
                                      {
                                          ui::Text::verbatim(context.attributes.noteName)
                                              .font(Font::subheadline.withWeight(Font::Weight::semibold))
                                              .foregroundStyle(actionForegroundColor())
                                              .lineLimit(1),
                                          StatusLine{state},
                                      })
                               .frame({.maxWidth = ui::infinity, .alignment = Alignment::leading}),
                           showsStopButton(state) ? OptionalView(
                               View(StopButton{state.stopTitle})
                                   .frame({.maxWidth = ui::infinity, .alignment = Alignment::center}))
                                                  : std::nullopt,
                       })
                .padding(EdgeSet::top, 4),
    });
    return regions;
}

View compactLeading(const RecordingContext& context) {
    return AppIconBadge{.size = 20, .tint = phaseColor(context.state.phase), .glowing = false};
}

View compactTrailing(const RecordingContext& context) {
    return View(ElapsedTime{context.state})
        .font(Font::caption.withMonospacedDigit())
        .frame({.maxWidth = 54, .alignment = Alignment::center});
}

View minimal(const RecordingContext& context) {
    return PhaseGlyph{context.state.phase};
}

} // namespace

activity::ActivityConfiguration<model::RecordingActivityAttributes> RecordingLiveActivity::body() const {
    return {
        .content = lockScreen,
        .dynamicIsland =
            [](const RecordingContext& context) {
                // Each builder keeps its own copy of the context.
                return DynamicIsland{
                    .expanded = [context] { return expanded(context); },
                    .compactLeading = [context] { return compactLeading(context); },
                    .compactTrailing = [context] { return compactTrailing(context); },
                    .minimal = [context] { return minimal(context); },
                };
            },
    };
}

} // namespace tessary::recording
