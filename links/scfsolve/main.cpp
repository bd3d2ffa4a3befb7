/*
 * Starts link ML502, passing its arguments and UHFOpn to link_main.
 */
#include "runtime/linkmain.h"
#include "uhfopn.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML502", mrv::UHFOpn); }
