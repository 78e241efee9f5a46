#pragma once

namespace tessary::host {

// Stands in for the platform's extension entry (NSExtensionMain): sets up the extension's service,
// the request loop on standard input and output, then runs the extension's declared main operation,
// whose result is the process's exit status.
int extensionMain();

} // namespace tessary::host
