#include "recording/phase_glyph.h"

#include "platform/ui/text.h"
#include "recording/recording_rules.h"

namespace tessary::recording {

ui::View PhaseGlyph::body() const {
    return ui::Image::system(phaseSymbol(phase)).foregroundStyle(phaseColor(phase));
}

ui::Fields PhaseGlyph::fields() const {
    return {{"phase", foundation::rawValue(phase)}};
}

} // namespace tessary::recording
