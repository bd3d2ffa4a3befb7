/*
 * Runs link 901 through the shared link driver with the DOUBAR entry.
 */
#include "doubar.h"
#include "runtime/linkmain.h"

int main(int argc, char** argv) {
  return mrv::link_main(argc, argv, "ML901", mrv::DOUBAR, mrv::Build::Plain, mrv::WorkMem::Own);
}
