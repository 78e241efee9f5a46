#include "host/extension/extension_entry.h"

#include "entry/extension_resources.h"
#include "entry/tessary_live_activity_bundle.h"
#include "host/extension/request_loop.h"

#include <cstring>
#include <iostream>
#include <unistd.h>

namespace tessary::host::extension {

void loadExtension() {
    foundation::Bundle::setMainResources(entry::extensionResources());
}

int extensionMain() {
    int writeError = 0;
    activity::setExtensionService([&writeError](const activity::TupleWidget& bundle) {
        writeError = runRequestLoop(bundle, STDIN_FILENO, STDOUT_FILENO);
    });
    const int status = entry::TessaryLiveActivityBundle::main();
    activity::setExtensionService({});
    if (writeError == 0)
        return status;
    std::cerr << "tessary-live-activity: cannot write standard output: " << std::strerror(writeError) << '\n';
    return 1;
}

} // namespace tessary::host::extension
