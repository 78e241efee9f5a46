#include "host/command/command_line.h"

int main(int argc, char** argv) {
    return tessary::host::command::runCommandLine(argc, argv);
}
