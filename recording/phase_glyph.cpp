#include "recording/phase_glyph.h"

#include "platform/foundation/json_writer.h"
#include "platform/ui/text.h"
#include "recording/recording_rules.h"

namespace tessary::recording {

ui::View PhaseGlyph::body() const {
    return ui::Image::system(phaseSymbol(phase)).foregroundStyle(phaseColor(phase));
}

void PhaseGlyph::writeFields(foundation::JsonWriter& writer) const {
    writer.member("phase", foundation::rawValue(phase));
}

} // namespace tessary::recording
