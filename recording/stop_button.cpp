#include "recording/stop_button.h"

#include "platform/ui/text.h"
#include "recording/stop_recording_intent.h"

namespace tessary::recording {

using ui::Color;
using ui::EdgeSet;
using ui::Font;
using ui::View;

View StopButton::body() const {
    return ui::Button(StopRecordingIntent{},
                      ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 5},
                                 {
                                     ui::Image::system("stop.fill").font(Font::caption2),
                                     ui::Text::verbatim(title)
                                         .font(Font::subheadline.withWeight(Font::Weight::semibold))
                                         .lineLimit(1),
                                 })
                          .foregroundStyle(Color::white)
                          .padding(EdgeSet::horizontal, 14)
                          .padding(EdgeSet::vertical, 7)
                          .background(ui::Capsule(ui::RoundedCornerStyle::continuous).fill(Color::red),
                                      ui::Alignment::center))
        .buttonStyle(View::ButtonStyle::plain);
}

ui::Fields StopButton::fields() const {
    return {{"title", title}};
}

} // namespace tessary::recording
