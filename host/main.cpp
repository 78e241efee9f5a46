#include "host/command_line.h"

int main(int argc, char** argv) {
    return tessary::host::runCommandLine(argc, argv);
}
