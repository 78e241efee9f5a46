#pragma once

namespace tessary::host::command {

// The process entry of `tessary-live-activity`. With no arguments it is the extension: the
// platform's extension entry, which sets up the request loop and runs the bundle's main operation.
// With a command (check, render, intent, ...) it is a tool around the same code.
int runCommandLine(int argc, char** argv);

} // namespace tessary::host::command
