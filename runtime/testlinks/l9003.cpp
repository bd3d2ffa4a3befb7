#include <signal.h>
#include <unistd.h>

#include "kit/kit.h"
#include "runtime/linkmain.h"
#include "tstdrv.h"

namespace {
// The network workers of the test link die at once, as if killed.
int dieworker(int, int, int) {
  ::kill(::getpid(), SIGKILL);
  return 1;
}
}  // namespace

// The test link as a parallel build: it hands over through the exec data
// file, and its workers (IOp(14)) are killed with SIGKILL as they start.
int main(int argc, char** argv) {
  mrv::kit::kitevreg(1, dieworker);
  return mrv::link_main(argc, argv, "ML9003", mrv::tstdrv, mrv::Build::Parallel);
}
