/*
 * Test link ML9002: runs the test driver tstdrv through the common link main.
 */
#include "runtime/linkmain.h"
#include "tstdrv.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML9002", mrv::tstdrv); }
