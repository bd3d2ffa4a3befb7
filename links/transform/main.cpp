/*
 * Starts link ML802, running TranN3 under the shared link driver.
 */
#include "runtime/linkmain.h"
#include "tranN3.h"

int main(int argc, char** argv) {
  return mrv::link_main(argc, argv, "ML802", mrv::TranN3, mrv::Build::Plain, mrv::WorkMem::Own);
}
