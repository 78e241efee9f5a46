#include "host/extension_entry.h"

#include "entry/extension_resources.h"
#include "entry/tessary_live_activity_bundle.h"
#include "host/request_loop.h"

#include <unistd.h>

namespace tessary::host {

void loadExtension() {
    foundation::Bundle::setMainResources(entry::extensionResources());
}

int extensionMain() {
    activity::setExtensionService(
        [](const activity::TupleWidget& bundle) { runRequestLoop(bundle, STDIN_FILENO, STDOUT_FILENO); });
    return entry::TessaryLiveActivityBundle::main();
}

} // namespace tessary::host
