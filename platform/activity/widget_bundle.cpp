#include "platform/activity/widget_bundle.h"

namespace tessary::activity {
namespace {
ExtensionService& service() {
    static ExtensionService installed;
    return installed;
}
} // namespace

void setExtensionService(ExtensionService newService) {
    service() = std::move(newService);
}

void WidgetBundle::runExtensionService(const TupleWidget& bundle) {
    if (service())
        service()(bundle);
}

} // namespace tessary::activity
