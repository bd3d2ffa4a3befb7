#include "runtime/linkmain.h"
#include "tstdrv.h"

// The test link as a parallel build: it hands over through the exec data file.
int main(int argc, char** argv) { return mrv::link_main(argc, argv, "ML9003", mrv::tstdrv, mrv::Build::Parallel); }
