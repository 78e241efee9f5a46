#include "host/command_line.h"

#include <CLI/CLI.hpp>

namespace tessary::host {

int runCommandLine(int argc, char** argv) {
    CLI::App app{"Tessary's live-activity extension and the host that stands in for the platform"};
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    return 0;
}

} // namespace tessary::host
