#pragma once

// Table checks shared by both activities' presentation tests: how each text is styled where it is shown,
// and the paddings and stack spacings of each place.
#include "view_search.h"

#include <gtest/gtest.h>
#include <span>

namespace tessary::testing {

// A text's font, colour and line limit where it is shown.
struct TextPlace {
    activity::Presentation presentation;
    std::string_view text;
    ui::Font font;
    ui::Color color;
    int lines;
};

inline void expectTextStyles(const std::array<ui::View, 7>& views, std::span<const TextPlace> places) {
    for (const auto& place : places) {
        SCOPED_TRACE(std::string(activity::presentationName(place.presentation)) + ": "
                     + std::string(place.text));
        const Peeled text = styledText(presentation(views, place.presentation), place.text);
        EXPECT_EQ(text.first<ui::modifier::FontModifier>().font, place.font);
        EXPECT_EQ(text.first<ui::modifier::ForegroundStyle>().color, place.color);
        EXPECT_EQ(text.first<ui::modifier::LineLimit>().lines, place.lines);
    }
}

// The paddings set around a place, outermost first, and the spacing of its stacks in visiting order.
struct SpacingPlace {
    activity::Presentation presentation;
    std::vector<ui::modifier::Padding> paddings;
    std::vector<double> spacings;
};

// The lock screen is checked in its own view, `LockScreenView`, inside the activity's tints.
template <class LockScreenView>
void expectPaddingAndSpacing(const std::array<ui::View, 7>& views, std::span<const SpacingPlace> places) {
    for (const auto& place : places) {
        SCOPED_TRACE(activity::presentationName(place.presentation));
        const ui::View view = place.presentation == activity::Presentation::lockScreen
                                  ? bodyOf<LockScreenView>(presentation(views, place.presentation))
                                  : presentation(views, place.presentation);
        EXPECT_EQ(peel(view).all<ui::modifier::Padding>(), place.paddings);
        EXPECT_EQ(stackSpacings(view), place.spacings);
    }
}

} // namespace tessary::testing
