/*
 * Runs link ML918 by passing the command-line arguments, its name and mrv::SECOND to the shared
 * link_main.
 */
#include "runtime/linkmain.h"
#include "second.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML918", mrv::SECOND); }
