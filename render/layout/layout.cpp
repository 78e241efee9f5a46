#include "render/layout/layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tessary::render::layout {
namespace {

constexpr double defaultShapeLength = 10; // a shape's ideal length on an axis with no proposal

// Recent answers of one box, so that a stack that asks its children several times costs one sizing.
struct Memo {
    std::array<std::pair<geometry::ProposedSize, geometry::Size>, 4> entries;
    std::uint8_t count = 0;
    std::uint8_t next = 0;
};

struct Pass {
    const std::vector<Box>& boxes;
    std::vector<Memo> memo;
    explicit Pass(const std::vector<Box>& b) : boxes(b), memo(b.size()) {}
};

// Marks the boxes that hold a timer text, themselves or below them; returns whether `index` does.
bool markTimers(const std::vector<Box>& boxes, BoxIndex index, std::vector<bool>& holds) {
    const bool held = std::visit(
        [&](const auto& box) {
            using T = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<T, StackBox>) {
                bool any = false;
                for (const BoxIndex child : box.children)
                    any = markTimers(boxes, child, holds) || any;
                return any;
            } else if constexpr (std::is_same_v<T, TextBox>) {
                return box.timer.has_value();
            } else if constexpr (std::is_same_v<T, LayerBox>) {
                const bool content = markTimers(boxes, box.content, holds);
                return markTimers(boxes, box.layer, holds) || content;
            } else if constexpr (requires { box.content; }) {
                return markTimers(boxes, box.content, holds);
            } else {
                return false;
            }
        },
        boxes[index].kind);
    holds[index] = held;
    return held;
}

geometry::Size sizeOf(Pass& pass, BoxIndex index, geometry::ProposedSize proposal);

double mainLength(Axis axis, geometry::Size s) {
    return axis == Axis::horizontal ? s.width : s.height;
}
double crossLength(Axis axis, geometry::Size s) {
    return axis == Axis::horizontal ? s.height : s.width;
}
std::optional<double> mainLength(Axis axis, geometry::ProposedSize p) {
    return axis == Axis::horizontal ? p.width : p.height;
}
std::optional<double> crossLength(Axis axis, geometry::ProposedSize p) {
    return axis == Axis::horizontal ? p.height : p.width;
}
geometry::ProposedSize proposed(Axis axis, std::optional<double> main, std::optional<double> cross) {
    return axis == Axis::horizontal ? geometry::ProposedSize{main, cross}
                                    : geometry::ProposedSize{cross, main};
}
geometry::ProposedSize proposed(geometry::Size s) {
    return {s.width, s.height};
}

// The sizes a stack gives its children for `proposal`: the least flexible child is offered its share
// first, then each next one a share of what the earlier ones left.
// `offers`, when given, receives what each child was offered.
std::vector<geometry::Size> stackChildren(Pass& pass, const StackBox& stack, geometry::ProposedSize proposal,
                                          std::vector<geometry::ProposedSize>* offers = nullptr) {
    const auto& children = stack.children;
    const std::size_t n = children.size();
    std::vector<geometry::Size> sizes(n);
    if (offers)
        offers->assign(n, {});
    const std::optional<double> main = mainLength(stack.axis, proposal);
    const std::optional<double> cross = crossLength(stack.axis, proposal);
    if (!main) {
        for (std::size_t i = 0; i < n; ++i) {
            sizes[i] = sizeOf(pass, children[i], proposed(stack.axis, std::nullopt, cross));
            if (offers)
                (*offers)[i] = proposed(stack.axis, std::nullopt, cross);
        }
        return sizes;
    }
    std::vector<std::pair<double, std::size_t>> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double least =
            mainLength(stack.axis, sizeOf(pass, children[i], proposed(stack.axis, 0.0, cross)));
        const double most =
            mainLength(stack.axis, sizeOf(pass, children[i], proposed(stack.axis, INFINITY, cross)));
        const double flexibility = most - least;
        order[i] = {std::isnan(flexibility) ? INFINITY : flexibility, i};
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double remaining = *main - stack.spacing * static_cast<double>(n > 0 ? n - 1 : 0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = order[k].second;
        const double offer = std::max(0.0, remaining) / static_cast<double>(n - k);
        sizes[i] = sizeOf(pass, children[i], proposed(stack.axis, offer, cross));
        if (offers)
            (*offers)[i] = proposed(stack.axis, offer, cross);
        remaining -= mainLength(stack.axis, sizes[i]);
    }
    return sizes;
}

geometry::Size stackSize(const StackBox& stack, const std::vector<geometry::Size>& children) {
    double main = 0, cross = 0;
    for (const geometry::Size& s : children) {
        main += mainLength(stack.axis, s);
        cross = std::max(cross, crossLength(stack.axis, s));
    }
    if (!children.empty())
        main += stack.spacing * static_cast<double>(children.size() - 1);
    return stack.axis == Axis::horizontal ? geometry::Size{main, cross} : geometry::Size{cross, main};
}

// One axis of a frame: what it offers its content, and the length it takes given the content's.
struct FrameAxis {
    std::optional<double> fixed, minimum, ideal, maximum;

    [[nodiscard]] std::optional<double> offer(std::optional<double> proposal) const {
        if (fixed)
            return fixed;
        std::optional<double> q = proposal ? proposal : ideal;
        if (q && minimum)
            q = std::max(*minimum, *q);
        if (q && maximum)
            q = std::min(*maximum, *q);
        return q;
    }
    [[nodiscard]] double length(std::optional<double> proposal, double content) const {
        if (fixed)
            return *fixed;
        const std::optional<double> q = offer(proposal);
        double r = !proposal && ideal ? *ideal : content;
        if (minimum)
            r = std::max(*minimum, q ? std::min(r, *q) : r);
        if (maximum)
            r = std::min(*maximum, q ? std::max(r, *q) : r);
        return r;
    }
};
FrameAxis horizontal(const ui::View::FrameArguments& f) {
    return {f.width, f.minWidth, f.idealWidth, f.maxWidth};
}
FrameAxis vertical(const ui::View::FrameArguments& f) {
    return {f.height, f.minHeight, f.idealHeight, f.maxHeight};
}

std::optional<double> inset(std::optional<double> length, double by) {
    if (!length || std::isinf(*length))
        return length;
    return std::max(0.0, *length - by);
}

geometry::ProposedSize fixedProposal(const FixedSizeBox& box, geometry::ProposedSize proposal) {
    return {box.horizontal ? std::nullopt : proposal.width, box.vertical ? std::nullopt : proposal.height};
}

geometry::Size computeSize(Pass& pass, BoxIndex index, geometry::ProposedSize p) {
    return std::visit(
        [&](const auto& box) -> geometry::Size {
            using T = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<T, StackBox>) {
                return stackSize(box, stackChildren(pass, box, p));
            } else if constexpr (std::is_same_v<T, TextBox>) {
                return layoutText(*box.shaped, box.rules, p).size;
            } else if constexpr (std::is_same_v<T, SymbolBox>) {
                if (!box.symbol)
                    return {};
                const geometry::Size natural{box.symbol->width * box.pointSize,
                                             box.symbol->height * box.pointSize};
                return box.resizable ? geometry::Size{p.width.value_or(natural.width),
                                                      p.height.value_or(natural.height)}
                                     : natural;
            } else if constexpr (std::is_same_v<T, AssetBox>) {
                return box.resizable ? geometry::Size{p.width.value_or(box.naturalSize.width),
                                                      p.height.value_or(box.naturalSize.height)}
                                     : box.naturalSize;
            } else if constexpr (std::is_same_v<T, ShapeBox>) {
                return {p.width.value_or(defaultShapeLength), p.height.value_or(defaultShapeLength)};
            } else if constexpr (std::is_same_v<T, PaddingBox>) {
                const double h = box.leading + box.trailing, v = box.top + box.bottom;
                const geometry::Size content =
                    sizeOf(pass, box.content, {inset(p.width, h), inset(p.height, v)});
                return {content.width + h, content.height + v};
            } else if constexpr (std::is_same_v<T, FrameBox>) {
                const FrameAxis x = horizontal(box.frame), y = vertical(box.frame);
                const geometry::Size content =
                    sizeOf(pass, box.content, {x.offer(p.width), y.offer(p.height)});
                return {x.length(p.width, content.width), y.length(p.height, content.height)};
            } else if constexpr (std::is_same_v<T, FixedSizeBox>) {
                return sizeOf(pass, box.content, fixedProposal(box, p));
            } else {
                return sizeOf(pass, box.content, p); // layers, clips and effects take their content's size
            }
        },
        pass.boxes[index].kind);
}

geometry::Size sizeOf(Pass& pass, BoxIndex index, geometry::ProposedSize proposal) {
    Memo& memo = pass.memo[index];
    for (std::uint8_t i = 0; i < memo.count; ++i)
        if (memo.entries[i].first == proposal)
            return memo.entries[i].second;
    const geometry::Size size = computeSize(pass, index, proposal);
    memo.entries[memo.next] = {proposal, size};
    memo.next = static_cast<std::uint8_t>((memo.next + 1) % memo.entries.size());
    memo.count = static_cast<std::uint8_t>(std::min<std::size_t>(memo.count + 1, memo.entries.size()));
    return size;
}

double alignedOffset(double room, double length, StackAlignment alignment) {
    switch (alignment) {
    case StackAlignment::start:
        return 0;
    case StackAlignment::center:
        return (room - length) / 2;
    case StackAlignment::end:
        return room - length;
    }
    return 0;
}

StackAlignment horizontalPart(ui::Alignment a) {
    return a.horizontal == ui::HorizontalAlignment::leading    ? StackAlignment::start
           : a.horizontal == ui::HorizontalAlignment::trailing ? StackAlignment::end
                                                               : StackAlignment::center;
}
StackAlignment verticalPart(ui::Alignment a) {
    return a.vertical == ui::VerticalAlignment::top      ? StackAlignment::start
           : a.vertical == ui::VerticalAlignment::bottom ? StackAlignment::end
                                                         : StackAlignment::center;
}

geometry::Rect aligned(const geometry::Rect& within, geometry::Size size, ui::Alignment alignment) {
    return {within.x + alignedOffset(within.width, size.width, horizontalPart(alignment)),
            within.y + alignedOffset(within.height, size.height, verticalPart(alignment)), size.width,
            size.height};
}

double fraction(StackAlignment alignment) {
    return alignment == StackAlignment::start ? 0 : alignment == StackAlignment::center ? 0.5 : 1;
}

// The share of a change of its content's length that a frame's axis takes on: 1 where the frame follows
// its content, 0 where its length is set by its bounds.
double elasticity(const FrameAxis& axis, std::optional<double> proposal, double content) {
    const double below = std::max(0.0, content - 1), above = content + 1;
    return std::clamp((axis.length(proposal, above) - axis.length(proposal, below)) / (above - below), 0.0,
                      1.0);
}

// A child's placement, from its parent's: along each axis the parent takes on the share `grows` of a
// change of the child's length, and keeps the child at the fraction `at` of the rest.
Placement childPlacement(const Placement& parent, geometry::ProposedSize offered, geometry::Point grows,
                         geometry::Point at) {
    return {
        .offered = offered,
        .fixed = {parent.fixed.x * grows.x + at.x * (1 - grows.x),
                  parent.fixed.y * grows.y + at.y * (1 - grows.y)},
        .elastic = {parent.elastic.x * grows.x, parent.elastic.y * grows.y},
    };
}

// `timers` marks the boxes that hold a timer text: only their children's offers are worked out again.
void place(Pass& pass, Layout& out, BoxIndex index, const geometry::Rect& rect, const Placement& placement,
           const std::vector<bool>& timers) {
    out.frames[index] = rect;
    out.placements[index] = placement;
    const auto follows = [&](geometry::ProposedSize offered) {
        return childPlacement(placement, offered, {1, 1}, {});
    };
    std::visit(
        [&](const auto& box) {
            using T = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<T, StackBox>) {
                const std::vector<geometry::Size> sizes = stackChildren(pass, box, proposed(rect.size()));
                // What each child is offered while the stack is sized, rather than when it is placed in
                // the size it chose: what a child that changes its size is offered again.
                std::vector<geometry::ProposedSize> offers(sizes.size());
                if (timers[index])
                    (void)stackChildren(pass, box, placement.offered, &offers);
                const double crossRoom = crossLength(box.axis, rect.size());
                double position = 0;
                for (std::size_t i = 0; i < sizes.size(); ++i) {
                    // Across, the stack grows with its widest child and keeps the others at its alignment.
                    const bool widest = std::ranges::all_of(sizes, [&](const geometry::Size& s) {
                        return crossLength(box.axis, s) <= crossLength(box.axis, sizes[i]);
                    });
                    const double acrossGrows = widest ? 1 : 0;
                    const geometry::Point grows = box.axis == Axis::horizontal
                                                      ? geometry::Point{1, acrossGrows}
                                                      : geometry::Point{acrossGrows, 1};
                    const double at = fraction(box.alignment);
                    const geometry::Point atPoint =
                        box.axis == Axis::horizontal ? geometry::Point{0, at} : geometry::Point{at, 0};
                    const double across =
                        alignedOffset(crossRoom, crossLength(box.axis, sizes[i]), box.alignment);
                    const geometry::Rect child = box.axis == Axis::horizontal
                                                     ? geometry::Rect{rect.x + position, rect.y + across,
                                                                      sizes[i].width, sizes[i].height}
                                                     : geometry::Rect{rect.x + across, rect.y + position,
                                                                      sizes[i].width, sizes[i].height};
                    place(pass, out, box.children[i], child,
                          childPlacement(placement, offers[i], grows, atPoint), timers);
                    position += mainLength(box.axis, sizes[i]) + box.spacing;
                }
            } else if constexpr (std::is_same_v<T, TextBox>) {
                out.texts[index] = layoutText(*box.shaped, box.rules, proposed(rect.size()));
            } else if constexpr (std::is_same_v<T, PaddingBox>) {
                const double h = box.leading + box.trailing, v = box.top + box.bottom;
                place(pass, out, box.content,
                      {rect.x + box.leading, rect.y + box.top, std::max(0.0, rect.width - h),
                       std::max(0.0, rect.height - v)},
                      follows({inset(placement.offered.width, h), inset(placement.offered.height, v)}),
                      timers);
            } else if constexpr (std::is_same_v<T, FrameBox>) {
                const FrameAxis x = horizontal(box.frame), y = vertical(box.frame);
                const geometry::Size content =
                    sizeOf(pass, box.content, {x.offer(rect.width), y.offer(rect.height)});
                const geometry::Point grows{elasticity(x, placement.offered.width, content.width),
                                            elasticity(y, placement.offered.height, content.height)};
                const geometry::ProposedSize offered{x.offer(placement.offered.width),
                                                     y.offer(placement.offered.height)};
                const geometry::Point at{fraction(horizontalPart(box.frame.alignment)),
                                         fraction(verticalPart(box.frame.alignment))};
                place(pass, out, box.content, aligned(rect, content, box.frame.alignment),
                      childPlacement(placement, offered, grows, at), timers);
            } else if constexpr (std::is_same_v<T, FixedSizeBox>) {
                const geometry::Size content =
                    sizeOf(pass, box.content, fixedProposal(box, proposed(rect.size())));
                place(pass, out, box.content, aligned(rect, content, ui::Alignment::center),
                      follows(fixedProposal(box, placement.offered)), timers);
            } else if constexpr (std::is_same_v<T, LayerBox>) {
                place(pass, out, box.content, rect, follows(placement.offered), timers);
                const geometry::Size layer = sizeOf(pass, box.layer, proposed(rect.size()));
                place(pass, out, box.layer, aligned(rect, layer, box.alignment),
                      childPlacement(
                          placement, proposed(rect.size()), {0, 0},
                          {fraction(horizontalPart(box.alignment)), fraction(verticalPart(box.alignment))}),
                      timers);
            } else if constexpr (
                std::is_same_v<T, ClipBox> || std::is_same_v<T, BlurBox> || std::is_same_v<T, OpacityBox>) {
                place(pass, out, box.content, rect, follows(placement.offered), timers);
            }
        },
        pass.boxes[index].kind);
}

void listBoxes(const Layout& layout, BoxIndex index, int depth, std::vector<BoxFrame>& out) {
    out.push_back({boxName(layout.view, index), depth, layout.frames[index]});
    std::visit(
        [&](const auto& box) {
            using T = std::decay_t<decltype(box)>;
            if constexpr (std::is_same_v<T, StackBox>) {
                for (BoxIndex child : box.children)
                    listBoxes(layout, child, depth + 1, out);
            } else if constexpr (std::is_same_v<T, LayerBox>) {
                listBoxes(layout, box.content, depth + 1, out);
                listBoxes(layout, box.layer, depth + 1, out);
            } else if constexpr (requires { box.content; }) {
                listBoxes(layout, box.content, depth + 1, out);
            }
        },
        layout.view.boxes[index].kind);
}

} // namespace

geometry::Size sizeThatFits(const ResolvedView& view, geometry::ProposedSize proposal) {
    if (view.boxes.empty())
        return {};
    Pass pass(view.boxes);
    return sizeOf(pass, 0, proposal);
}

Layout layout(ResolvedView view, geometry::ProposedSize proposal) {
    Layout out{.view = std::move(view)};
    if (out.view.boxes.empty())
        return out;
    out.frames.resize(out.view.boxes.size());
    out.texts.resize(out.view.boxes.size());
    out.placements.resize(out.view.boxes.size());
    Pass pass(out.view.boxes);
    const geometry::Size size = sizeOf(pass, 0, proposal);
    std::vector<bool> timers(out.view.boxes.size());
    markTimers(out.view.boxes, 0, timers);
    place(pass, out, 0, {0, 0, size.width, size.height}, {.offered = proposal}, timers);
    // Right to left, the layout is the left-to-right one seen in a mirror: leading and trailing swap
    // sides, so stacks run from the right, leading paddings and alignments are on the right. What a box
    // draws (texts, symbols, images) is not itself mirrored.
    if (out.view.layoutDirection == display::LayoutDirection::rightToLeft)
        for (geometry::Rect& frame : out.frames)
            frame.x = size.width - frame.maxX();
    return out;
}

Layout layout(const ui::View& view, geometry::ProposedSize proposal, foundation::Date at,
              const Environment& environment, const text::TextMeasurer& measurer) {
    return layout(resolveView(view, at, environment, measurer), proposal);
}

std::vector<BoxFrame> boxFrames(const Layout& layout) {
    std::vector<BoxFrame> out;
    if (!layout.view.boxes.empty())
        listBoxes(layout, 0, 0, out);
    return out;
}

} // namespace tessary::render::layout
