#include "render/text_setting.h"

#include "render/text_shaper.h"

#include <array>

namespace tessary::render {

std::span<const std::string_view> timerCharacters() {
    static constexpr std::array<std::string_view, 12> characters{"0", "1", "2", "3", "4", "5",
                                                                 "6", "7", "8", "9", ":", "\u2014"};
    return characters;
}

TextSetting textSetting(const Layout& layout, BoxIndex index, Point origin, Point rootGrows,
                        ui::TextAlignment alignment) {
    const auto& box = std::get<TextBox>(layout.view.boxes[index].kind);
    const Placement& placement = layout.placements[index];
    const TextStyle& style = box.rules.style;
    TextSetting setting{
        .rules = box.rules,
        .offered = placement.offered,
        .frame = layout.frames[index].offsetBy(origin),
        .grows = {placement.fixed.x + placement.elastic.x * rootGrows.x,
                  placement.fixed.y + placement.elastic.y * rootGrows.y},
        .alignment = alignment,
        .metrics = FontFace::get(style.weight).metrics(),
    };
    // A right-to-left layout is the left-to-right one in a mirror, placements included.
    if (layout.view.layoutDirection == LayoutDirection::rightToLeft)
        setting.grows.x = 1 - (placement.fixed.x + placement.elastic.x * (1 - rootGrows.x));
    auto& shaper = TextShaper::shared();
    for (const std::string_view character : timerCharacters())
        setting.advances.emplace_back(
            character,
            shaper.shape(character, {.weight = style.weight, .tabularDigits = style.tabularDigits})->width);
    for (const auto& [first, alone] : setting.advances) {
        for (const std::string_view second : timerCharacters()) {
            const std::string pair = first + std::string(second);
            const auto shaped =
                shaper.shape(pair, {.weight = style.weight, .tabularDigits = style.tabularDigits});
            if (shaped->clusters.size() == 2 && shaped->clusters[0].advance != alone)
                setting.kerning.emplace_back(pair, shaped->clusters[0].advance - alone);
        }
    }
    return setting;
}

} // namespace tessary::render
