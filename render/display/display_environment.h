#pragma once

#include "render/display/device.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessary::render::display {

// Light or dark, as the person chose for the phone.
enum class Appearance { light, dark };

// The person's preferred text size, from the smallest to the largest accessibility size.
enum class ContentSizeCategory {
    xSmall,
    small,
    medium,
    large,
    xLarge,
    xxLarge,
    xxxLarge,
    accessibility1,
    accessibility2,
    accessibility3,
    accessibility4,
    accessibility5,
};
inline constexpr std::array allContentSizeCategories{
    ContentSizeCategory::xSmall,         ContentSizeCategory::small,
    ContentSizeCategory::medium,         ContentSizeCategory::large,
    ContentSizeCategory::xLarge,         ContentSizeCategory::xxLarge,
    ContentSizeCategory::xxxLarge,       ContentSizeCategory::accessibility1,
    ContentSizeCategory::accessibility2, ContentSizeCategory::accessibility3,
    ContentSizeCategory::accessibility4, ContentSizeCategory::accessibility5,
};

// The direction of the person's language: which side leading is.
enum class LayoutDirection { leftToRight, rightToLeft };

// Where and how a picture is shown: the phone and the person's settings. Every picture is drawn for one
// of these; the default is the 393-pt phone, dark, at the default text size, left to right.
struct DisplayEnvironment {
    DeviceClass device = DeviceClass::phone393; // controls every measure of the picture
    Appearance appearance = Appearance::dark;   // controls named colours and the default background
    bool luminanceReduced = false;              // controls the dimmed Always-On look
    ContentSizeCategory textSize = ContentSizeCategory::large;      // controls the text styles' sizes
    LayoutDirection layoutDirection = LayoutDirection::leftToRight; // controls which side leading is
    friend constexpr bool operator==(const DisplayEnvironment&, const DisplayEnvironment&) = default;
};

namespace detail {

template <class T, std::size_t N>
[[nodiscard]] inline std::optional<T> named(std::string_view name, const std::array<T, N>& all,
                                            std::string_view (*nameOf)(T)) {
    for (const T value : all)
        if (nameOf(value) == name)
            return value;
    return std::nullopt;
}

} // namespace detail

// The names the command line and the gallery use for the settings.
[[nodiscard]] inline std::string_view appearanceName(Appearance appearance) {
    switch (appearance) {
    case Appearance::light:
        return "light";
    case Appearance::dark:
        return "dark";
    }
    return "dark";
}

[[nodiscard]] inline std::optional<Appearance> appearanceNamed(std::string_view name) {
    return detail::named(name, std::array{Appearance::light, Appearance::dark}, appearanceName);
}

[[nodiscard]] inline std::string_view contentSizeCategoryName(ContentSizeCategory category) {
    using enum ContentSizeCategory;
    switch (category) {
    case xSmall:
        return "xSmall";
    case small:
        return "small";
    case medium:
        return "medium";
    case large:
        return "large";
    case xLarge:
        return "xLarge";
    case xxLarge:
        return "xxLarge";
    case xxxLarge:
        return "xxxLarge";
    case accessibility1:
        return "accessibility1";
    case accessibility2:
        return "accessibility2";
    case accessibility3:
        return "accessibility3";
    case accessibility4:
        return "accessibility4";
    case accessibility5:
        return "accessibility5";
    }
    return "large";
}

[[nodiscard]] inline std::optional<ContentSizeCategory> contentSizeCategoryNamed(std::string_view name) {
    return detail::named(name, allContentSizeCategories, contentSizeCategoryName);
}

[[nodiscard]] inline std::string_view layoutDirectionName(LayoutDirection direction) {
    switch (direction) {
    case LayoutDirection::leftToRight:
        return "leftToRight";
    case LayoutDirection::rightToLeft:
        return "rightToLeft";
    }
    return "leftToRight";
}

[[nodiscard]] inline std::optional<LayoutDirection> layoutDirectionNamed(std::string_view name) {
    return detail::named(name, std::array{LayoutDirection::leftToRight, LayoutDirection::rightToLeft},
                         layoutDirectionName);
}

} // namespace tessary::render::display
