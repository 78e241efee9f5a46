#include "recording/status_line.h"

#include "components/palette.h"
#include "platform/ui/text.h"
#include "recording/recording_rules.h"

namespace tessary::recording {

using ui::Font;

ui::View StatusLine::body() const {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 5},
                      {
                          ui::Image::system(phaseSymbol(state.phase))
                              .font(Font::caption2)
                              .foregroundStyle(phaseColor(state.phase)),
                          ui::Text::verbatim(state.statusText)
                              .font(Font::caption)
                              .foregroundStyle(components::secondaryTextColor())
                              .lineLimit(2),
                      });
}

ui::Fields StatusLine::fields() const {
    return {{"state", state.fields()}};
}

} // namespace tessary::recording
