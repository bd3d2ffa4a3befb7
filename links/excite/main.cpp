#include "parallel/prnet.h"
#include "runtime/linkmain.h"
#include "ssdiag.h"

// The Coulomb and exchange builds of the products run their network parts
// on the kit's workers when the job offers them (MORVA_KITWORKERS,
// MORVA_KITHOSTS).
int main(int argc, char** argv) {
  mrv::prnetreg();
  return mrv::link_main(argc, argv, "ML914", mrv::SSDiag);
}
