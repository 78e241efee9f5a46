#include "platform/ui/view.h"

namespace tessary::ui {

View::View(Node node) : node_(std::make_shared<const Node>(std::move(node))) {
}

bool operator==(const View& a, const View& b) {
    return a.node_ == b.node_ || *a.node_ == *b.node_;
}

bool operator==(const AppViewNode& a, const AppViewNode& b) {
    if (a.name != b.name || !(a.body == b.body))
        return false;
    return a.value == b.value || a.fields(a.value.get()) == b.fields(b.value.get());
}

namespace {
View modified(const View& content, Modifier modifier) {
    return View(Node{ModifiedNode{content, std::move(modifier)}});
}
} // namespace

View View::padding(EdgeSet edges, double length) const {
    return modified(*this, modifier::Padding{edges, length});
}
View View::frame(const FrameArguments& frame) const {
    return modified(*this, frame);
}
View View::font(const Font& font) const {
    return modified(*this, modifier::FontModifier{font});
}
View View::foregroundStyle(const Color& color) const {
    return modified(*this, modifier::ForegroundStyle{color});
}
View View::lineLimit(int lines) const {
    return modified(*this, modifier::LineLimit{lines});
}
View View::minimumScaleFactor(double factor) const {
    return modified(*this, modifier::MinimumScaleFactor{factor});
}
View View::multilineTextAlignment(TextAlignment alignment) const {
    return modified(*this, modifier::MultilineTextAlignment{alignment});
}
View View::monospacedDigit() const {
    return modified(*this, modifier::MonospacedDigit{});
}
View View::fixedSize(bool horizontal, bool vertical) const {
    return modified(*this, modifier::FixedSize{horizontal, vertical});
}
View View::overlay(View overlay, Alignment alignment) const {
    return modified(*this, modifier::Overlay{std::move(overlay), alignment});
}
View View::background(View background, Alignment alignment) const {
    return modified(*this, modifier::Background{std::move(background), alignment});
}
View View::clipShape(View shape) const {
    return modified(*this, modifier::ClipShape{std::move(shape)});
}
View View::fill(const Color& color) const {
    return modified(*this, modifier::Fill{color});
}
View View::strokeBorder(const Color& color, double lineWidth) const {
    return modified(*this, modifier::StrokeBorder{color, lineWidth});
}
View View::blur(double radius, bool opaque) const {
    return modified(*this, modifier::Blur{radius, opaque});
}
View View::opacity(double value) const {
    return modified(*this, modifier::Opacity{value});
}
View View::resizable() const {
    return modified(*this, modifier::Resizable{});
}
View View::interpolation(Interpolation quality) const {
    return modified(*this, modifier::Interpolation{quality});
}
View View::buttonStyle(ButtonStyle style) const {
    return modified(*this, modifier::ButtonStyle{style});
}
View View::activityBackgroundTint(const Color& color) const {
    return modified(*this, modifier::ActivityBackgroundTint{color});
}
View View::activitySystemActionForegroundColor(const Color& color) const {
    return modified(*this, modifier::ActivitySystemActionForegroundColor{color});
}

namespace {
std::vector<View> presentChildren(std::initializer_list<OptionalView> children) {
    std::vector<View> present;
    present.reserve(children.size());
    for (const auto& child : children)
        if (child)
            present.push_back(*child);
    return present;
}
} // namespace

View HStack(HStackArguments arguments, std::initializer_list<OptionalView> children) {
    return View(Node{HStackNode{arguments.alignment, arguments.spacing, presentChildren(children)}});
}

View VStack(VStackArguments arguments, std::initializer_list<OptionalView> children) {
    return View(Node{VStackNode{arguments.alignment, arguments.spacing, presentChildren(children)}});
}

View Circle() {
    return View(Node{ShapeNode{.kind = ShapeNode::Kind::circle}});
}

View Capsule(RoundedCornerStyle style) {
    return View(Node{ShapeNode{.kind = ShapeNode::Kind::capsule, .style = style}});
}

View RoundedRectangle(double cornerRadius, RoundedCornerStyle style) {
    return View(Node{
        ShapeNode{.kind = ShapeNode::Kind::roundedRectangle, .cornerRadius = cornerRadius, .style = style}});
}

} // namespace tessary::ui
