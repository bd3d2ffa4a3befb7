#include "runtime/kit.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/mrvexec.h"
#include "runtime/sys/stop.h"

namespace mrv {

namespace {
Build build = Build::Plain;
}

void setbuild(Build B) { build = B; }
Build getbuild() { return build; }

bool lindal(int) { return false; }
int kitnproc() { return 1; }

void kitexit(int Status) {
  if (build == Build::Parallel && lexec() != 0) Status = 1;
  if (!logok()) Status = 1;  // a lost line of the log is a failed step
  std::fflush(nullptr);
  std::exit(Status);
}

}  // namespace mrv
