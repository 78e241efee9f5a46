#include "render/assets/svg_asset.h"

#include <charconv>
#include <cmath>

namespace tessary::render::assets {
namespace {

// The value of attribute `name` inside the start tag `tag`.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    for (std::size_t pos = tag.find(name); pos != std::string_view::npos; pos = tag.find(name, pos + 1)) {
        const bool startsName =
            pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t');
        std::size_t i = pos + name.size();
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        if (!startsName || i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ')
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        const char quote = tag[i];
        const std::size_t end = tag.find(quote, i + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

std::optional<double> number(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == ','))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    const std::string_view rest(end, text.data() + text.size() - end);
    if (!rest.empty() && rest != "px" && rest != "pt")
        return std::nullopt;
    return value;
}

// The width and height of a "minX minY width height" viewBox.
std::optional<geometry::Size> viewBoxSize(std::string_view viewBox) {
    double values[4];
    const char* p = viewBox.data();
    const char* end = viewBox.data() + viewBox.size();
    for (double& v : values) {
        while (p < end && (*p == ' ' || *p == ','))
            ++p;
        const auto result = std::from_chars(p, end, v);
        if (result.ec != std::errc() || !std::isfinite(v))
            return std::nullopt;
        p = result.ptr;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return geometry::Size{values[2], values[3]};
}

} // namespace

std::optional<SvgAsset> parseSvgAsset(std::string_view svg) {
    std::size_t start = svg.find("<svg");
    while (start != std::string_view::npos && start + 4 < svg.size() && svg[start + 4] != ' '
           && svg[start + 4] != '\n' && svg[start + 4] != '>')
        start = svg.find("<svg", start + 1);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t tagEnd = svg.find('>', start);
    const std::size_t close = svg.rfind("</svg>");
    if (tagEnd == std::string_view::npos || close == std::string_view::npos || close < tagEnd)
        return std::nullopt;
    const std::string_view tag = svg.substr(start, tagEnd - start);

    SvgAsset asset;
    asset.viewBox = attribute(tag, "viewBox").value_or("");
    asset.content = svg.substr(tagEnd + 1, close - tagEnd - 1);
    const auto fromViewBox = viewBoxSize(asset.viewBox);
    const auto width = attribute(tag, "width").and_then(number);
    const auto height = attribute(tag, "height").and_then(number);
    if (width && height)
        asset.size = {*width, *height};
    else if (fromViewBox)
        asset.size = *fromViewBox;
    else
        return std::nullopt;
    return asset;
}

} // namespace tessary::render::assets
