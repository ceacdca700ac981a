/*
 * Passes the command line to TilerMain and returns its result as the exit status.
 */
#include "startup.h"

int main(int argc, char** argv) { return TilerMain(argc, argv); }
