#include "view_search.h"

#include <optional>
#include <stdexcept>

namespace tessary::testing {

void forEachNode(const ui::View& view, const std::function<void(const ui::Node&)>& visit) {
    const ui::Node& node = view.node();
    visit(node);
    std::visit(
        [&](const auto& value) {
            using N = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<N, ui::HStackNode> || std::is_same_v<N, ui::VStackNode>) {
                for (const auto& child : value.children)
                    forEachNode(child, visit);
            } else if constexpr (std::is_same_v<N, ui::ModifiedNode>) {
                forEachNode(value.content, visit);
                if (const auto* overlay = std::get_if<ui::modifier::Overlay>(&value.modifier))
                    forEachNode(overlay->overlay, visit);
                if (const auto* background = std::get_if<ui::modifier::Background>(&value.modifier))
                    forEachNode(background->background, visit);
                if (const auto* clip = std::get_if<ui::modifier::ClipShape>(&value.modifier))
                    forEachNode(clip->shape, visit);
            } else if constexpr (std::is_same_v<N, ui::ButtonNode>) {
                forEachNode(value.label, visit);
            } else if constexpr (std::is_same_v<N, ui::AppViewNode>) {
                forEachNode(value.body, visit);
            }
        },
        node.value);
}

std::vector<std::string> systemImageNames(const ui::View& view) {
    std::vector<std::string> names;
    for (const auto* image : nodesOf<ui::ImageNode>(view))
        if (const auto* system = std::get_if<ui::ImageNode::SystemName>(&image->source))
            names.push_back(system->name);
    return names;
}

std::vector<std::string> verbatimTexts(const ui::View& view) {
    std::vector<std::string> texts;
    for (const auto* text : nodesOf<ui::TextNode>(view))
        if (const auto* verbatim = std::get_if<ui::TextNode::Verbatim>(&text->content))
            texts.emplace_back(verbatim->text.utf8());
    return texts;
}

std::vector<const ui::TextNode::Localized*> localizedTexts(const ui::View& view) {
    std::vector<const ui::TextNode::Localized*> texts;
    for (const auto* text : nodesOf<ui::TextNode>(view))
        if (const auto* localized = std::get_if<ui::TextNode::Localized>(&text->content))
            texts.push_back(localized);
    return texts;
}

std::vector<double> stackSpacings(const ui::View& view) {
    std::vector<double> spacings;
    forEachNode(view, [&](const ui::Node& node) {
        if (const auto* row = std::get_if<ui::HStackNode>(&node.value))
            spacings.push_back(row->spacing);
        if (const auto* column = std::get_if<ui::VStackNode>(&node.value))
            spacings.push_back(column->spacing);
    });
    return spacings;
}

std::vector<std::string_view> Peeled::names() const {
    std::vector<std::string_view> result;
    for (const auto* modifier : modifiers)
        result.push_back(ui::modifierName(*modifier));
    return result;
}

namespace {

Peeled peel(const ui::Node& node) {
    Peeled peeled{{}, &node};
    while (const auto* modified = std::get_if<ui::ModifiedNode>(&peeled.core->value)) {
        peeled.modifiers.push_back(&modified->modifier);
        peeled.core = &modified->content.node();
    }
    return peeled;
}

} // namespace

Peeled peel(const ui::View& view) {
    return peel(view.node());
}

Peeled styledText(const ui::View& view, std::string_view text) {
    // Nodes are visited outside in, so the first chain that ends at the text is the whole chain.
    std::optional<Peeled> found;
    forEachNode(view, [&](const ui::Node& node) {
        if (found)
            return;
        Peeled peeled = peel(node);
        if (const auto* shown = std::get_if<ui::TextNode>(&peeled.core->value))
            if (const auto* verbatim = std::get_if<ui::TextNode::Verbatim>(&shown->content))
                if (verbatim->text == text)
                    found = std::move(peeled);
    });
    if (!found)
        throw std::logic_error("no text \"" + std::string(text) + "\" in the tree");
    return *found;
}

} // namespace tessary::testing
