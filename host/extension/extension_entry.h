#pragma once

namespace tessary::host::extension {

// Stands in for the platform's extension entry (NSExtensionMain): sets up the extension's service,
// the request loop on standard input and output, then runs the extension's declared main operation,
// whose result is the process's exit status; an answer that cannot be written (but to a reader that is
// gone) is said on standard error and gives status 1.
int extensionMain();

// Loads the extension as the platform does before it runs any of its code: the main bundle becomes
// the extension's own bundle. Every command of the harness, and every test, starts with this.
void loadExtension();

} // namespace tessary::host::extension
