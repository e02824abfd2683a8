/*
 * Passes the process arguments on and returns the resulting exit code.
 */
#include "game/command_line.h"

int main(int argc, char** argv) {
    return runFromCommandLine(argc, argv);
}
