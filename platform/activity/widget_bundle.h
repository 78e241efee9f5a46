#pragma once

#include "platform/activity/activity_configuration.h"

#include <concepts>
#include <functional>
#include <string_view>
#include <vector>

namespace tessary::activity {

// An activity widget: a value whose body is one activity configuration.
template <class W>
concept Widget = requires(const W& widget) {
    {AnyActivityConfiguration(widget.body())};
};

// A bundle's body: its widgets, in order, each kept as its configuration.
class TupleWidget {
public:
    template <Widget... W>
    explicit TupleWidget(const W&... widgets)
        : configurations_{AnyActivityConfiguration(widgets.body())...} {}

    [[nodiscard]] const std::vector<AnyActivityConfiguration>& configurations() const {
        return configurations_;
    }
    // The configuration of the widget for `attributesType`, or null when no widget has that type.
    [[nodiscard]] const AnyActivityConfiguration* configuration(std::string_view attributesType) const {
        for (const auto& configuration : configurations_)
            if (configuration.attributesType() == attributesType)
                return &configuration;
        return nullptr;
    }

private:
    std::vector<AnyActivityConfiguration> configurations_;
};

template <class B>
concept WidgetBundleType = requires(const B& bundle) {
    { bundle.body() } -> std::same_as<TupleWidget>;
};

// The service that the platform's extension entry sets up before it runs the extension's declared
// main operation; WidgetBundle::main hands it the bundle. Without a service, main returns at once.
using ExtensionService = std::function<void(const TupleWidget& bundle)>;
void setExtensionService(ExtensionService service);

struct WidgetBundle {
    // Runs the extension for the bundle type: the service answers the host's requests until the
    // host is done.
    template <WidgetBundleType B> static void main() { runExtensionService(B{}.body()); }

private:
    static void runExtensionService(const TupleWidget& bundle);
};

} // namespace tessary::activity
