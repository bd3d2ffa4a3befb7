#include "runtime/kit.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/mrvexec.h"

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
  std::fflush(nullptr);
  std::exit(Status);
}

}  // namespace mrv
