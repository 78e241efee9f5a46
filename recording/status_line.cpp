#include "recording/status_line.h"

#include "components/palette.h"
#include "platform/foundation/json_writer.h"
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

void StatusLine::writeFields(foundation::JsonWriter& writer) const {
    writer.key("state");
    state.encode(writer);
}

} // namespace tessary::recording
