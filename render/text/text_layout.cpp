#include "render/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::render::text {
namespace {

// Widths are compared with this slack, so that a text offered exactly its own width keeps its lines.
constexpr double slack = 1e-6;

struct EmLine {
    std::size_t first = 0; // first cluster
    std::size_t last = 0;  // one past the last cluster shown (trailing spaces left out)
    double width = 0;      // in ems
};

// Breaks the clusters into lines no wider than `maxWidth` ems; stops once `maxLines` + 1 lines are
// found, which tells the caller the text does not fit.
std::vector<EmLine> wrap(const ShapedText& shaped, double maxWidth, std::size_t maxLines) {
    std::vector<EmLine> lines;
    const auto& clusters = shaped.clusters;
    const std::size_t n = clusters.size();
    std::size_t start = 0;
    while (start < n || lines.empty()) {
        if (lines.size() > maxLines)
            break;
        EmLine line{.first = start, .last = start};
        double width = 0;        // up to the end of the last cluster that is not a space
        double withSpaces = 0;   // including trailing spaces
        std::size_t breakAt = 0; // cluster index after the spaces of the last break opportunity
        EmLine atBreak{};        // the line as it would end at that opportunity
        std::size_t i = start;
        for (; i < n; ++i) {
            const auto& c = clusters[i];
            if (c.newline)
                break;
            if (c.space) {
                withSpaces += c.advance;
                breakAt = i + 1;
                atBreak = {.first = start, .last = line.last, .width = width};
                continue;
            }
            if (withSpaces + c.advance > maxWidth + slack && line.last > start) {
                if (breakAt > start) {
                    line = atBreak;
                    i = breakAt;
                } else {
                    line.width = width;
                }
                break;
            }
            withSpaces += c.advance;
            width = withSpaces;
            line.last = i + 1;
            line.width = width;
        }
        if (i < n && clusters[i].newline) {
            line.width = width;
            ++i;
            lines.push_back(line);
            start = i;
            if (start == n)
                lines.push_back({.first = n, .last = n}); // a text ending in a newline
            continue;
        }
        lines.push_back(line);
        start = i;
        if (start >= n)
            break;
        // Spaces that begin the next line hang at the end of this one.
        while (start < n && clusters[start].space)
            ++start;
        if (start >= n)
            break;
    }
    return lines;
}

std::size_t linesThatFit(const TextLayoutRules& rules, std::optional<double> height, double scale) {
    std::size_t limit = rules.lineLimit ? static_cast<std::size_t>(std::max(*rules.lineLimit, 1))
                                        : std::numeric_limits<std::size_t>::max() / 2;
    if (height && std::isfinite(*height)) {
        const double lineHeight = rules.style.lineHeight * scale;
        const auto byHeight =
            static_cast<std::size_t>(std::max(1.0, std::floor((*height + slack) / lineHeight)));
        limit = std::min(limit, byHeight);
    }
    return limit;
}

double emWidth(std::optional<double> width, double pointSize, double scale) {
    if (!width || !std::isfinite(*width))
        return std::numeric_limits<double>::infinity();
    return std::max(0.0, *width) / (pointSize * scale);
}

bool fits(const ShapedText& shaped, const TextLayoutRules& rules, geometry::ProposedSize proposal,
          double scale) {
    // Only the start of a longer text was shaped: enough for the lines any proposal can show, so the
    // rest never fits.
    if (!shaped.complete)
        return false;
    const std::size_t maxLines = linesThatFit(rules, proposal.height, scale);
    return wrap(shaped, emWidth(proposal.width, rules.style.pointSize, scale), maxLines).size() <= maxLines;
}

// Whether the cluster that starts at byte `offset` is set right to left.
bool rightToLeftAt(const ShapedText& shaped, std::uint32_t offset) {
    for (const ShapedText::Run& run : shaped.runs)
        if (run.begin <= offset && offset < run.end)
            return run.rightToLeft();
    return false;
}

} // namespace

bool TextLayout::truncated() const {
    return std::any_of(lines.begin(), lines.end(), [](const TextLine& l) { return l.ellipsis; });
}

std::string TextLayout::lineText(const ShapedText& shaped, std::size_t index) const {
    const TextLine& line = lines.at(index);
    std::string text = shaped.text.substr(line.begin, line.end - line.begin);
    if (line.ellipsis)
        text += "\u2026";
    return text;
}

TextLayout layoutText(const ShapedText& shaped, const TextLayoutRules& rules,
                      geometry::ProposedSize proposal) {
    const double minimumScale =
        std::isfinite(rules.minimumScaleFactor) ? std::clamp(rules.minimumScaleFactor, 0.01, 1.0) : 1.0;
    double scale = 1;
    if (minimumScale < 1 && !fits(shaped, rules, proposal, 1)) {
        if (fits(shaped, rules, proposal, minimumScale)) {
            double low = minimumScale, high = 1; // fits at low, not at high
            for (int step = 0; step < 24 && high - low > 1e-4; ++step) {
                const double middle = (low + high) / 2;
                (fits(shaped, rules, proposal, middle) ? low : high) = middle;
            }
            // A text on one line fits exactly when its width is the offered width; taking that size
            // keeps the result the same when the text is later offered just its own width.
            if (proposal.width && std::isfinite(*proposal.width) && shaped.width > 0) {
                const double exact = *proposal.width / (shaped.width * rules.style.pointSize);
                if (exact >= low && exact <= 1 && fits(shaped, rules, proposal, exact))
                    low = exact;
            }
            scale = low;
        } else {
            scale = minimumScale;
        }
    }

    const double pointSize = rules.style.pointSize * scale;
    const double maxWidth = emWidth(proposal.width, rules.style.pointSize, scale);
    const std::size_t maxLines = linesThatFit(rules, proposal.height, scale);
    std::vector<EmLine> lines = wrap(shaped, maxWidth, maxLines);

    const bool cut = lines.size() > maxLines || !shaped.complete;
    TextLayout layout{.scale = scale, .cut = cut};
    if (lines.size() > maxLines)
        lines.resize(maxLines);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        EmLine line = lines[index];
        bool ellipsis = false;
        if (cut && index + 1 == lines.size()) {
            // The last line shows as much of the rest of its paragraph as fits beside the ellipsis.
            const auto& clusters = shaped.clusters;
            const double room = maxWidth - rules.ellipsisWidth;
            double width = 0, shown = 0;
            std::size_t last = line.first;
            // A cut between two joined letters (inside an Arabic word) would change the forms of both,
            // so it moves back to a place between letters that do not join, when the line has one: the
            // glyphs shown are then those of the text as cut. Nor does a right-to-left cut leave a word's
            // first letter alone before the ellipsis (an Arabic alef that does not join the next letter):
            // a lone letter reads as a word of its own ("و" is "and"), so the cut moves back to the end
            // of the word before, when the line has one; a line's first word keeps what of it fits.
            std::size_t lastUnjoined = line.first, lastAnywhere = line.first;
            double shownUnjoined = 0, shownAnywhere = 0;
            for (std::size_t i = line.first; i < clusters.size() && !clusters[i].newline; ++i) {
                width += clusters[i].advance;
                if (width > room + slack)
                    break;
                if (clusters[i].space)
                    continue;
                lastAnywhere = i + 1, shownAnywhere = width;
                const bool wordGoesOn =
                    i + 1 < clusters.size() && !clusters[i + 1].space && !clusters[i + 1].newline;
                if (wordGoesOn && clusters[i + 1].joined)
                    continue;
                lastUnjoined = i + 1, shownUnjoined = width;
                const bool startsWord = i == line.first || clusters[i - 1].space;
                if (wordGoesOn && startsWord && rightToLeftAt(shaped, clusters[i].begin))
                    continue;
                last = i + 1, shown = width;
            }
            if (last == line.first)
                last = lastUnjoined, shown = shownUnjoined;
            if (last == line.first)
                last = lastAnywhere, shown = shownAnywhere;
            line.last = last;
            line.width = shown;
            ellipsis = rules.ellipsisWidth <= maxWidth + slack;
            if (ellipsis)
                line.width += rules.ellipsisWidth;
        }
        const auto byteAt = [&](std::size_t cluster) {
            return cluster < shaped.clusters.size() ? shaped.clusters[cluster].begin
                                                    : static_cast<std::uint32_t>(shaped.text.size());
        };
        layout.lines.push_back({
            .begin = byteAt(line.first),
            .end = line.last > line.first ? shaped.clusters[line.last - 1].end : byteAt(line.first),
            .ellipsis = ellipsis,
            .width = line.width * pointSize,
        });
        layout.size.width = std::max(layout.size.width, line.width * pointSize);
    }
    layout.size.height = static_cast<double>(layout.lines.size()) * rules.style.lineHeight * scale;
    if (proposal.width && std::isfinite(*proposal.width))
        layout.size.width = std::min(layout.size.width, std::max(0.0, *proposal.width));
    return layout;
}

} // namespace tessary::render::text
