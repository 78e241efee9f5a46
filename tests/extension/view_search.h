#pragma once

#include "platform/activity/activity_configuration.h"
#include "platform/ui/view.h"
#include "platform/ui/view_names.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::testing {

// Visits every node of a tree depth-first, in order: a container's children, a modifier's content and
// then its view argument (overlay, background, clip shape), a button's label, an app view's body.
void forEachNode(const ui::View& view, const std::function<void(const ui::Node&)>& visit);

// Every node of one kind (HStackNode, TextNode, ...), in visiting order.
template <class N> [[nodiscard]] std::vector<const N*> nodesOf(const ui::View& view) {
    std::vector<const N*> found;
    forEachNode(view, [&](const ui::Node& node) {
        if (const auto* match = std::get_if<N>(&node.value))
            found.push_back(match);
    });
    return found;
}

// The app views of type T in the tree, as the values they were made from.
template <class T> [[nodiscard]] std::vector<T> appViews(const ui::View& view) {
    std::vector<T> found;
    for (const auto* node : nodesOf<ui::AppViewNode>(view))
        if (node->name == T::viewName)
            found.push_back(*static_cast<const T*>(node->value.get()));
    return found;
}

// The body of the first app view of type T in the tree; fails the test when there is none.
template <class T> [[nodiscard]] ui::View bodyOf(const ui::View& view) {
    for (const auto* node : nodesOf<ui::AppViewNode>(view))
        if (node->name == T::viewName)
            return node->body;
    throw std::logic_error("no " + std::string(T::viewName) + " in the tree");
}

[[nodiscard]] std::vector<std::string> systemImageNames(const ui::View& view);
[[nodiscard]] std::vector<std::string> verbatimTexts(const ui::View& view);
[[nodiscard]] std::vector<const ui::TextNode::Localized*> localizedTexts(const ui::View& view);
// The spacing of every stack in the tree, in visiting order.
[[nodiscard]] std::vector<double> stackSpacings(const ui::View& view);

// A view taken apart into its modifiers, outermost first, and the view they wrap.
struct Peeled {
    std::vector<const ui::Modifier*> modifiers;
    const ui::Node* core;

    [[nodiscard]] std::vector<std::string_view> names() const;
    // The first modifier of kind M from the outside; fails the test when there is none.
    template <class M> [[nodiscard]] const M& first() const {
        for (const auto* modifier : modifiers)
            if (const auto* match = std::get_if<M>(modifier))
                return *match;
        throw std::logic_error("no such modifier");
    }
    // Every modifier of kind M, outermost first.
    template <class M> [[nodiscard]] std::vector<M> all() const {
        std::vector<M> found;
        for (const auto* modifier : modifiers)
            if (const auto* match = std::get_if<M>(modifier))
                found.push_back(*match);
        return found;
    }
};
[[nodiscard]] Peeled peel(const ui::View& view);

// The text shown verbatim as `text` in the tree, with the modifiers set on it directly, outermost
// first; fails the test when there is none.
[[nodiscard]] Peeled styledText(const ui::View& view, std::string_view text);

// The seven presentations of one context, indexed by activity::Presentation, built straight from a
// widget's configuration: every builder called once.
template <class Widget, class Context>
[[nodiscard]] std::array<ui::View, activity::allPresentations.size()>
buildPresentations(const Widget& widget, const Context& context) {
    using activity::DynamicIslandExpandedRegion;
    const auto configuration = widget.body();
    const auto island = configuration.dynamicIsland(context);
    const auto regions = island.expanded();
    const auto region = [&](DynamicIslandExpandedRegion::Position position) {
        for (const auto& candidate : regions)
            if (candidate.position == position)
                return candidate.content;
        throw std::logic_error("no such region");
    };
    return {
        configuration.content(context),
        region(DynamicIslandExpandedRegion::Position::leading),
        region(DynamicIslandExpandedRegion::Position::trailing),
        region(DynamicIslandExpandedRegion::Position::bottom),
        island.compactLeading(),
        island.compactTrailing(),
        island.minimal(),
    };
}

[[nodiscard]] inline const ui::View& presentation(const std::array<ui::View, 7>& views,
                                                  activity::Presentation which) {
    return views[static_cast<std::size_t>(which)];
}

} // namespace tessary::testing
