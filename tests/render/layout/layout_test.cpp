// Layout fixtures: a small tree, a proposed size, and the frame of every box it lays out.
#include "platform/ui/text.h"
#include "platform/ui/view.h"
#include "render/text/fixed_advance_measurer.h"
#include "tests/render/frames.h"

namespace tessary::render::testing {
namespace {

using ui::Alignment;
using ui::Circle;
using ui::EdgeSet;
using ui::Font;
using ui::HStack;
using ui::infinity;
using ui::RoundedRectangle;
using ui::Text;
using ui::View;
using ui::VStack;

View box(double width, double height) {
    return RoundedRectangle(0).frame({.width = width, .height = height});
}

TEST(StackLayout, HStackSpacesChildrenAndCentresThemVertically) {
    expectFrames(
        HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, {box(20, 20), box(30, 40)}),
        {200, 100},
        {
            {"HStack", 0, {0, 0, 60, 40}},
            {"frame", 1, {0, 10, 20, 20}},
            {"RoundedRectangle", 2, {0, 10, 20, 20}},
            {"frame", 1, {30, 0, 30, 40}},
            {"RoundedRectangle", 2, {30, 0, 30, 40}},
        });
}

TEST(StackLayout, HStackAlignsToTopAndBottom) {
    expectFrames(HStack({.alignment = ui::VerticalAlignment::bottom}, {box(20, 20), box(30, 40)}), {200, 100},
                 {
                     {"HStack", 0, {0, 0, 50, 40}},
                     {"frame", 1, {0, 20, 20, 20}},
                     {"RoundedRectangle", 2, {0, 20, 20, 20}},
                     {"frame", 1, {20, 0, 30, 40}},
                     {"RoundedRectangle", 2, {20, 0, 30, 40}},
                 });
}

TEST(StackLayout, FlexibleChildrenShareWhatTheFixedOnesLeave) {
    expectFrames(
        HStack({.spacing = 0}, {RoundedRectangle(0).frame({.width = 50}), Circle(), RoundedRectangle(0)}),
        {250, 30},
        {
            {"HStack", 0, {0, 0, 250, 30}},
            {"frame", 1, {0, 0, 50, 30}},
            {"RoundedRectangle", 2, {0, 0, 50, 30}},
            {"Circle", 1, {50, 0, 100, 30}},
            {"RoundedRectangle", 1, {150, 0, 100, 30}},
        });
}

TEST(StackLayout, LeastFlexibleChildIsSizedFirstAndKeepsOnlyWhatItNeeds) {
    // The text may take at most an even share (46) but needs less; the frame that fills gets the rest.
    const double hi = textWidth("Hi");
    expectFrames(HStack({.spacing = 8}, {Text::verbatim("Hi"), Circle().frame({.maxWidth = infinity})}),
                 {100, 30},
                 {
                     {"HStack", 0, {0, 0, 100, 30}},
                     {"Text \"Hi\"", 1, {0, 4, hi, 22}},
                     {"frame", 1, {hi + 8, 0, 92 - hi, 30}},
                     {"Circle", 2, {hi + 8, 0, 92 - hi, 30}},
                 });
}

TEST(StackLayout, VStackAlignsChildrenAcrossItsWidth) {
    const struct {
        ui::HorizontalAlignment alignment;
        double narrowX;
    } cases[] = {{ui::HorizontalAlignment::leading, 0},
                 {ui::HorizontalAlignment::center, 10},
                 {ui::HorizontalAlignment::trailing, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        expectFrames(VStack({.alignment = c.alignment, .spacing = 4}, {box(40, 10), box(20, 10)}), {100, 100},
                     {
                         {"VStack", 0, {0, 0, 40, 24}},
                         {"frame", 1, {0, 0, 40, 10}},
                         {"RoundedRectangle", 2, {0, 0, 40, 10}},
                         {"frame", 1, {c.narrowX, 14, 20, 10}},
                         {"RoundedRectangle", 2, {c.narrowX, 14, 20, 10}},
                     });
    }
}

TEST(FrameLayout, FixedFrameAlignsSmallerContent) {
    expectFrames(box(10, 10).frame({.width = 50, .height = 30, .alignment = Alignment::bottomTrailing}),
                 {200, 200},
                 {
                     {"frame", 0, {0, 0, 50, 30}},
                     {"frame", 1, {40, 20, 10, 10}},
                     {"RoundedRectangle", 2, {40, 20, 10, 10}},
                 });
}

TEST(FrameLayout, FixedWidthLeavesTheHeightToTheContent) {
    const double w = textWidth("Tea");
    expectFrames(Text::verbatim("Tea").frame({.width = 96, .alignment = Alignment::trailing}), {300, 300},
                 {
                     {"frame", 0, {0, 0, 96, 22}},
                     {"Text \"Tea\"", 1, {96 - w, 0, w, 22}},
                 });
}

TEST(FrameLayout, InfiniteMaxWidthFillsTheOfferAndAlignsContent) {
    const double w = textWidth("Tea");
    const struct {
        Alignment alignment;
        double textX;
    } cases[] = {{Alignment::leading, 0}, {Alignment::center, (200 - w) / 2}, {Alignment::trailing, 200 - w}};
    for (const auto& c : cases) {
        expectFrames(Text::verbatim("Tea").frame({.maxWidth = infinity, .alignment = c.alignment}),
                     {200, std::nullopt},
                     {
                         {"frame", 0, {0, 0, 200, 22}},
                         {"Text \"Tea\"", 1, {c.textX, 0, w, 22}},
                     });
    }
}

TEST(FrameLayout, FiniteMaxWidthCapsTheOffer) {
    const double w = textWidth("1:02:05", Font::caption, true);
    expectFrames(Text::verbatim("1:02:05").font(Font::caption.withMonospacedDigit()).frame({.maxWidth = 54}),
                 {80, 36.67},
                 {
                     {"frame", 0, {0, 0, 54, 16}},
                     {"Text \"1:02:05\"", 1, {(54 - w) / 2, 0, w, 16}},
                 });
}

TEST(FrameLayout, MinimumWidthHoldsAgainstSmallContent) {
    expectFrames(box(10, 10).frame({.minWidth = 30, .alignment = Alignment::leading}), {20, 50},
                 {
                     {"frame", 0, {0, 0, 30, 10}},
                     {"frame", 1, {0, 0, 10, 10}},
                     {"RoundedRectangle", 2, {0, 0, 10, 10}},
                 });
}

TEST(PaddingLayout, InsetsOnlyTheEdgesGiven) {
    expectFrames(RoundedRectangle(0).padding(EdgeSet::horizontal, 10).padding(EdgeSet::top, 5), {100, 50},
                 {
                     {"padding", 0, {0, 0, 100, 50}},
                     {"padding", 1, {0, 5, 100, 45}},
                     {"RoundedRectangle", 2, {10, 5, 80, 45}},
                 });
}

TEST(PaddingLayout, LeadingAndTrailingEdgesAlone) {
    expectFrames(box(20, 10).padding(EdgeSet::leading, 4).padding(EdgeSet::trailing, 6), {100, 50},
                 {
                     {"padding", 0, {0, 0, 30, 10}},
                     {"padding", 1, {0, 0, 24, 10}},
                     {"frame", 2, {4, 0, 20, 10}},
                     {"RoundedRectangle", 3, {4, 0, 20, 10}},
                 });
}

TEST(FixedSizeLayout, KeepsTheIdealWidthInsideANarrowerFrame) {
    const double w = textWidth("Stop recording");
    expectFrames(Text::verbatim("Stop recording").lineLimit(1).fixedSize(true, false).frame({.width = 40}),
                 {300, 300},
                 {
                     {"frame", 0, {0, 0, 40, 22}},
                     {"fixedSize", 1, {(40 - w) / 2, 0, w, 22}},
                     {"Text \"Stop recording\"", 2, {(40 - w) / 2, 0, w, 22}},
                 });
}

TEST(FixedSizeLayout, IsOfferedItsIdealWidthFirstInAStack) {
    // A fixed column is inflexible, so the stack sizes it first and the filling frame takes the rest.
    const double w = textWidth("12:00");
    expectFrames(HStack({.spacing = 0}, {RoundedRectangle(0).frame({.maxWidth = infinity}),
                                         Text::verbatim("12:00").fixedSize(true, false)}),
                 {w + 10, 22},
                 {
                     {"HStack", 0, {0, 0, w + 10, 22}},
                     {"frame", 1, {0, 0, 10, 22}},
                     {"RoundedRectangle", 2, {0, 0, 10, 22}},
                     {"fixedSize", 1, {10, 0, w, 22}},
                     {"Text \"12:00\"", 2, {10, 0, w, 22}},
                 });
}

TEST(LayerLayout, OverlayAndBackgroundTakeTheSubjectsSizeAndAlign) {
    expectFrames(box(40, 40)
                     .overlay(Circle().frame({.width = 10, .height = 10}), Alignment::bottomTrailing)
                     .background(Circle()),
                 {100, 100},
                 {
                     {"background", 0, {0, 0, 40, 40}},
                     {"overlay", 1, {0, 0, 40, 40}},
                     {"frame", 2, {0, 0, 40, 40}},
                     {"RoundedRectangle", 3, {0, 0, 40, 40}},
                     {"frame", 2, {30, 30, 10, 10}},
                     {"Circle", 3, {30, 30, 10, 10}},
                     {"Circle", 1, {0, 0, 40, 40}},
                 });
}

TEST(TextLayoutInTree, TruncatesToTheLineLimitWithinItsFrame) {
    // 8.5 points a character in the body style: 8 characters and the ellipsis fill 76.5 of 80.
    const auto view =
        Text::verbatim("A note name far too long for the row").lineLimit(1).frame({.width = 80});
    const layout::Layout laid = layout::layout(view, {300, 300}, moment, {}, text::FixedAdvanceMeasurer());
    const auto& lines = laid.texts[1].lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (text::TextLine{.begin = 0, .end = 8, .ellipsis = true, .width = 76.5}));
    EXPECT_EQ(laid.frames[1], (geometry::Rect{1.75, 0, 76.5, 22})) << "centred in its frame";
}

TEST(TextLayoutInTree, ScalesDownToFitBeforeTruncating) {
    const Font readout =
        Font::system(Font::TextStyle::title2, Font::Design::rounded).withWeight(Font::Weight::semibold);
    const auto time = [&](std::string_view text) {
        return Text::verbatim(foundation::UnicodeString(std::string(text)))
            .font(readout)
            .monospacedDigit()
            .lineLimit(1)
            .minimumScaleFactor(0.6)
            .frame({.width = 96, .alignment = Alignment::trailing});
    };
    const double natural = textWidth("12:00:00", readout, true);
    ASSERT_GT(natural, 96) << "the fixture needs a readout wider than its frame";

    const layout::Layout fits = layout::layout(time("12:00:00"), {360, std::nullopt}, moment);
    EXPECT_NEAR(fits.texts[1].scale, 96 / natural, 1e-9);
    EXPECT_FALSE(fits.texts[1].truncated());
    EXPECT_NEAR(fits.frames[1].width, 96, 1e-6);
    EXPECT_NEAR(fits.frames[1].height, 28 * 96 / natural, 1e-6);

    const layout::Layout cut = layout::layout(time("12:00:00:00:00:00"), {360, std::nullopt}, moment);
    EXPECT_DOUBLE_EQ(cut.texts[1].scale, 0.6);
    EXPECT_TRUE(cut.texts[1].truncated());
    EXPECT_LE(cut.frames[1].width, 96 + 1e-9);
}

TEST(EnvironmentLayout, InnerFontWinsOverOuter) {
    const auto view = VStack({.alignment = ui::HorizontalAlignment::leading},
                             {Text::verbatim("Title").font(Font::headline), Text::verbatim("Detail")})
                          .font(Font::caption);
    expectFrames(view, {300, std::nullopt},
                 {
                     {"VStack", 0, {0, 0, 42.5, 38}},
                     {"Text \"Title\"", 1, {0, 0, 42.5, 22}}, // headline: 5 × 8.5 by 22
                     {"Text \"Detail\"", 1, {0, 22, 36, 16}}, // caption, from the stack: 6 × 6 by 16
                 },
                 {}, text::FixedAdvanceMeasurer());
}

TEST(ImageLayout, SymbolTakesItsSizeFromTheFont) {
    const layout::Layout small =
        layout::layout(ui::Image::system("stop.fill").font(Font::caption2), {100, 100}, moment);
    const layout::Layout large =
        layout::layout(ui::Image::system("stop.fill").font(Font::headline), {100, 100}, moment);
    EXPECT_NEAR(small.size().height / large.size().height, 11.0 / 17.0, 1e-9);
    EXPECT_EQ(layout::layout(ui::Image::system("no.such.symbol"), {100, 100}, moment).size(),
              (geometry::Size{0, 0}));
}

TEST(ImageLayout, ResizableAssetTakesItsFrame) {
    expectFrames(ui::Image::named("AppIconImage").resizable().frame({.width = 46, .height = 46}), {100, 100},
                 {
                     {"frame", 0, {0, 0, 46, 46}},
                     {"Image(AppIconImage)", 1, {0, 0, 46, 46}},
                 });
}

} // namespace
} // namespace tessary::render::testing
