/*
 * Starts link 405 by passing GelTop, named ML405, to link_main.
 */
#include "geltop.h"
#include "runtime/linkmain.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML405", mrv::GelTop); }
