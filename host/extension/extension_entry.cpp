#include "host/extension/extension_entry.h"

#include "entry/extension_resources.h"
#include "entry/tessary_live_activity_bundle.h"
#include "host/extension/request_loop.h"

#include <unistd.h>

namespace tessary::host::extension {

void loadExtension() {
    foundation::Bundle::setMainResources(entry::extensionResources());
}

int extensionMain() {
    activity::setExtensionService(
        [](const activity::TupleWidget& bundle) { runRequestLoop(bundle, STDIN_FILENO, STDOUT_FILENO); });
    return entry::TessaryLiveActivityBundle::main();
}

} // namespace tessary::host::extension
