/*
 * Runs rxirc as link ML115 through the common link driver.
 */
#include "runtime/linkmain.h"
#include "rxirc.h"

int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML115", mrv::rxirc); }
