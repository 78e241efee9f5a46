#pragma once

#include "render/text/text_measurer.h"

namespace tessary::render::text {

// A measurer for layout fixtures that needs no installed font: every grapheme cluster advances by the
// same width (forced line breaks by none), with a face that no file backs. Texts still go through the
// bidirectional algorithm and the line breaking the system measurer uses, so fixtures can state frames
// and line contents in round numbers: at 0.5 em, "abcd" in a 10-point font is 20 points wide.
class FixedAdvanceMeasurer final : public TextMeasurer {
public:
    explicit FixedAdvanceMeasurer(double advance = 0.5) : advance_(advance) {}
    [[nodiscard]] std::shared_ptr<const ShapedText> shape(std::string_view text,
                                                          const TextRequest& request) const override;
    [[nodiscard]] double advance() const { return advance_; } // in ems
    // The face every run is set in: ascender 0.8 em, descender 0.2 em.
    [[nodiscard]] static const FontFace& face();

private:
    double advance_;
};

} // namespace tessary::render::text
