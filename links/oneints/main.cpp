/*
 * Starts link 302 by passing the arguments, its name and driver STVDrv to link_main, returning its
 * result.
 */
#include "runtime/linkmain.h"
#include "oneints.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML302", mrv::STVDrv); }
