#include "render/display_environment.h"

namespace tessary::render {
namespace {

template <class T, std::size_t N>
std::optional<T> named(std::string_view name, const std::array<T, N>& all, std::string_view (*nameOf)(T)) {
    for (const T value : all)
        if (nameOf(value) == name)
            return value;
    return std::nullopt;
}

} // namespace

const Device& device(DeviceClass deviceClass) {
    for (const Device& d : devices)
        if (d.deviceClass == deviceClass)
            return d;
    return devices.front();
}

std::optional<DeviceClass> deviceClassNamed(std::string_view name) {
    for (const Device& d : devices)
        if (d.name == name)
            return d.deviceClass;
    return std::nullopt;
}

std::string_view appearanceName(Appearance appearance) {
    switch (appearance) {
    case Appearance::light:
        return "light";
    case Appearance::dark:
        return "dark";
    }
    return "dark";
}

std::optional<Appearance> appearanceNamed(std::string_view name) {
    return named(name, std::array{Appearance::light, Appearance::dark}, appearanceName);
}

std::string_view contentSizeCategoryName(ContentSizeCategory category) {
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

std::optional<ContentSizeCategory> contentSizeCategoryNamed(std::string_view name) {
    return named(name, allContentSizeCategories, contentSizeCategoryName);
}

std::string_view layoutDirectionName(LayoutDirection direction) {
    switch (direction) {
    case LayoutDirection::leftToRight:
        return "leftToRight";
    case LayoutDirection::rightToLeft:
        return "rightToLeft";
    }
    return "leftToRight";
}

std::optional<LayoutDirection> layoutDirectionNamed(std::string_view name) {
    return named(name, std::array{LayoutDirection::leftToRight, LayoutDirection::rightToLeft},
                 layoutDirectionName);
}

} // namespace tessary::render
