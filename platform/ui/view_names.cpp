#include "platform/ui/view_names.h"

#include <variant>

namespace tessary::ui {

std::string_view alignmentName(Alignment alignment) {
    using H = HorizontalAlignment;
    using V = VerticalAlignment;
    switch (alignment.vertical) {
    case V::top:
        return alignment.horizontal == H::leading    ? "topLeading"
               : alignment.horizontal == H::trailing ? "topTrailing"
                                                     : "top";
    case V::bottom:
        return alignment.horizontal == H::leading    ? "bottomLeading"
               : alignment.horizontal == H::trailing ? "bottomTrailing"
                                                     : "bottom";
    case V::center:
        break;
    }
    return alignmentName(alignment.horizontal);
}

std::string_view alignmentName(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::leading:
        return "leading";
    case HorizontalAlignment::trailing:
        return "trailing";
    case HorizontalAlignment::center:
        break;
    }
    return "center";
}

std::string_view alignmentName(VerticalAlignment alignment) {
    switch (alignment) {
    case VerticalAlignment::top:
        return "top";
    case VerticalAlignment::bottom:
        return "bottom";
    case VerticalAlignment::center:
        break;
    }
    return "center";
}

std::string_view alignmentName(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::leading:
        return "leading";
    case TextAlignment::trailing:
        return "trailing";
    case TextAlignment::center:
        break;
    }
    return "center";
}

std::string_view edgeSetName(EdgeSet edges) {
    switch (edges) {
    case EdgeSet::top:
        return "top";
    case EdgeSet::leading:
        return "leading";
    case EdgeSet::bottom:
        return "bottom";
    case EdgeSet::trailing:
        return "trailing";
    case EdgeSet::horizontal:
        return "horizontal";
    case EdgeSet::vertical:
        return "vertical";
    case EdgeSet::all:
        return "all";
    }
    return {};
}

std::string_view cornerStyleName(RoundedCornerStyle style) {
    return style == RoundedCornerStyle::continuous ? "continuous" : "circular";
}

std::string_view colorName(Color::Name name) {
    switch (name) {
    case Color::Name::red:
        return "red";
    case Color::Name::green:
        return "green";
    case Color::Name::orange:
        return "orange";
    case Color::Name::white:
        return "white";
    }
    return "unknown";
}

std::string_view textStyleName(Font::TextStyle style) {
    switch (style) {
    case Font::TextStyle::caption2:
        return "caption2";
    case Font::TextStyle::caption:
        return "caption";
    case Font::TextStyle::subheadline:
        return "subheadline";
    case Font::TextStyle::headline:
        return "headline";
    case Font::TextStyle::title3:
        return "title3";
    case Font::TextStyle::title2:
        return "title2";
    }
    return "unknown";
}

std::string_view fontDesignName(Font::Design design) {
    switch (design) {
    case Font::Design::rounded:
        return "rounded";
    }
    return "unknown";
}

std::string_view fontWeightName(Font::Weight weight) {
    switch (weight) {
    case Font::Weight::semibold:
        return "semibold";
    }
    return "unknown";
}

std::string_view interpolationName(View::Interpolation quality) {
    switch (quality) {
    case View::Interpolation::none:
        return "none";
    case View::Interpolation::low:
        return "low";
    case View::Interpolation::medium:
        return "medium";
    case View::Interpolation::high:
        return "high";
    }
    return "unknown";
}

std::string_view buttonStyleName(View::ButtonStyle style) {
    switch (style) {
    case View::ButtonStyle::plain:
        return "plain";
    }
    return "unknown";
}

namespace {
struct ModifierName {
    std::string_view operator()(const modifier::Padding&) const { return "padding"; }
    std::string_view operator()(const modifier::Frame&) const { return "frame"; }
    std::string_view operator()(const modifier::FontModifier&) const { return "font"; }
    std::string_view operator()(const modifier::ForegroundStyle&) const { return "foregroundStyle"; }
    std::string_view operator()(const modifier::LineLimit&) const { return "lineLimit"; }
    std::string_view operator()(const modifier::MinimumScaleFactor&) const { return "minimumScaleFactor"; }
    std::string_view operator()(const modifier::MultilineTextAlignment&) const {
        return "multilineTextAlignment";
    }
    std::string_view operator()(const modifier::MonospacedDigit&) const { return "monospacedDigit"; }
    std::string_view operator()(const modifier::FixedSize&) const { return "fixedSize"; }
    std::string_view operator()(const modifier::Overlay&) const { return "overlay"; }
    std::string_view operator()(const modifier::Background&) const { return "background"; }
    std::string_view operator()(const modifier::ClipShape&) const { return "clipShape"; }
    std::string_view operator()(const modifier::Fill&) const { return "fill"; }
    std::string_view operator()(const modifier::StrokeBorder&) const { return "strokeBorder"; }
    std::string_view operator()(const modifier::Blur&) const { return "blur"; }
    std::string_view operator()(const modifier::Opacity&) const { return "opacity"; }
    std::string_view operator()(const modifier::Resizable&) const { return "resizable"; }
    std::string_view operator()(const modifier::Interpolation&) const { return "interpolation"; }
    std::string_view operator()(const modifier::ButtonStyle&) const { return "buttonStyle"; }
    std::string_view operator()(const modifier::ActivityBackgroundTint&) const {
        return "activityBackgroundTint";
    }
    std::string_view operator()(const modifier::ActivitySystemActionForegroundColor&) const {
        return "activitySystemActionForegroundColor";
    }
};
} // namespace

std::string_view modifierName(const Modifier& modifier) {
    return std::visit(ModifierName{}, modifier);
}

} // namespace tessary::ui
