#include "render/layout/text_setting.h"

namespace tessary::render::layout {

TextSetting textSetting(const Layout& layout, BoxIndex index, geometry::Point origin,
                        geometry::Point rootGrows, ui::TextAlignment alignment) {
    const auto& box = std::get<TextBox>(layout.view.boxes[index].kind);
    const Placement& placement = layout.placements[index];
    const text::TextStyle& style = box.rules.style;
    TextSetting setting{
        .rules = box.rules,
        .offered = placement.offered,
        .frame = layout.frames[index].offsetBy(origin),
        .grows = {placement.fixed.x + placement.elastic.x * rootGrows.x,
                  placement.fixed.y + placement.elastic.y * rootGrows.y},
        .alignment = alignment,
        .metrics = box.shaped->metrics,
    };
    // A right-to-left layout is the left-to-right one in a mirror, placements included.
    if (layout.view.layoutDirection == display::LayoutDirection::rightToLeft)
        setting.grows.x = 1 - (placement.fixed.x + placement.elastic.x * (1 - rootGrows.x));
    setting.characters = box.timerAdvances ? *box.timerAdvances
                                           : *timerAdvances(text::systemTextMeasurer(),
                                                            {.weight = style.weight,
                                                             .tabularDigits = style.tabularDigits,
                                                             .direction = layout.view.layoutDirection});
    return setting;
}

} // namespace tessary::render::layout
