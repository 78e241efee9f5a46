#include "recording/phase_glyph.h"

#include "platform/json_writer.h"
#include "platform/text_view.h"
#include "recording/phase_style.h"

namespace tessary::recording {

ui::View PhaseGlyph::body() const {
    return ui::Image::system(phaseSymbol(phase)).foregroundStyle(phaseColor(phase));
}

void PhaseGlyph::writeFields(platform::JsonWriter& writer) const {
    writer.member("phase", platform::rawValue(phase));
}

} // namespace tessary::recording
