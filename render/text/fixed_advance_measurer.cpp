#include "render/text/fixed_advance_measurer.h"

#include "render/text/text_runs.h"

#include <algorithm>
#include <cmath>

namespace tessary::render::text {
namespace {

class FixedRuns final : public RunShaper {
public:
    explicit FixedRuns(double advance) : units_(static_cast<std::int32_t>(std::lround(advance * 1000))) {}

    const FontFace& faceFor(std::u32string_view, const FontFace*) const override {
        return FixedAdvanceMeasurer::face();
    }

    void shapeRun(std::string_view text, ShapedText::Run& run, std::uint32_t,
                  std::span<const std::uint32_t> graphemes) const override {
        for (const std::uint32_t offset : graphemes)
            run.glyphs.push_back(
                {.id = static_cast<unsigned char>(text[offset]), .cluster = offset, .advance = units_});
        if (run.rightToLeft())
            std::reverse(run.glyphs.begin(), run.glyphs.end());
    }

private:
    std::int32_t units_;
};

} // namespace

const FontFace& FixedAdvanceMeasurer::face() {
    return FontFace::unbacked("fixed-advance", {.ascender = 0.8, .descender = 0.2, .capHeight = 0.7});
}

std::shared_ptr<const ShapedText> FixedAdvanceMeasurer::shape(std::string_view text,
                                                              const TextRequest& request) const {
    return std::make_shared<const ShapedText>(
        shapeEnough(text, request, FixedRuns(advance_), face().metrics()));
}

} // namespace tessary::render::text
