#include "clock/clock_live_activity.h"

#include "clock/clock_lock_screen_view.h"
#include "clock/clock_readout.h"
#include "clock/clock_rules.h"
#include "components/app_icon_badge.h"
#include "components/palette.h"
#include "platform/ui/text.h"

#include <vector>

namespace tessary::clock {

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

View lockScreen(const ClockContext& context) {
    return View(ClockLockScreenView{context})
        .activityBackgroundTint(panelBackgroundColor())
        .activitySystemActionForegroundColor(actionForegroundColor());
}

std::vector<DynamicIslandExpandedRegion> expanded(const ClockContext& context) {
    const ClockState& state = context.state;
    std::vector<DynamicIslandExpandedRegion> regions;
    regions.reserve(3);
    regions.push_back({
        .position = DynamicIslandExpandedRegion::Position::leading,
        .priority = 0,
        .content =
            View(AppIconBadge{.size = 34, .tint = clockColor(context), .glowing = clockBadgeGlows(context)})
                .padding(EdgeSet::leading, 4),
    });
    regions.push_back({
        .position = DynamicIslandExpandedRegion::Position::trailing,
        .priority = 0,
        .content = View(ClockReadout{context})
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
        .content = ui::VStack({.alignment = HorizontalAlignment::leading, .spacing = 3},
                              {
                                  ui::Text::verbatim(state.title)
                                      .font(Font::subheadline.withWeight(Font::Weight::semibold))
                                      .foregroundStyle(actionForegroundColor())
                                      .lineLimit(1),
                                  state.detail.empty()
                                      ? std::nullopt
                                      : OptionalView(ui::Text::verbatim(state.detail)
                                                         .font(Font::caption)
                                                         .foregroundStyle(components::secondaryTextColor())
                                                         .lineLimit(1)),
                              })
                       .frame({.maxWidth = ui::infinity, .alignment = Alignment::leading})
                       .padding(EdgeSet::top, 4),
    });
    return regions;
}

View compactLeading(const ClockContext& context) {
    return AppIconBadge{.size = 20, .tint = clockColor(context), .glowing = false};
}

View compactTrailing(const ClockContext& context) {
    return View(ClockReadout{context})
        .font(Font::caption.withMonospacedDigit())
        .foregroundStyle(actionForegroundColor())
        .frame({.maxWidth = 54, .alignment = Alignment::center});
}

View minimal(const ClockContext& context) {
    return ui::Image::system(clockSymbol(context)).foregroundStyle(clockColor(context));
}

} // namespace

activity::ActivityConfiguration<model::ClockActivityAttributes> ClockLiveActivity::body() const {
    return {
        .content = lockScreen,
        .dynamicIsland =
            [](const ClockContext& context) {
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

} // namespace tessary::clock
