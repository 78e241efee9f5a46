#include "platform/ui/text.h"

#include "platform/foundation/bundle.h"

namespace tessary::ui {

View Text::verbatim(const foundation::UnicodeString& text) {
    return View(Node{TextNode{TextNode::Verbatim{text}}});
}

View Text::localized(std::string_view key) {
    return View(Node{
        TextNode{TextNode::Localized{std::string(key), foundation::Bundle::main().localizedString(key)}}});
}

View Text::timer(foundation::ClosedDateRange interval, std::optional<foundation::Date> pauseTime,
                 bool countsDown, bool showsHours) {
    return View(Node{TextNode{TextNode::Timer{interval, pauseTime, countsDown, showsHours}}});
}

View Image::system(std::string_view symbolName) {
    return View(Node{ImageNode{ImageNode::SystemName{std::string(symbolName)}}});
}

View Image::named(std::string_view assetName) {
    return View(Node{ImageNode{ImageNode::Named{std::string(assetName)}}});
}

} // namespace tessary::ui
