#include "util/base/tstcor.h"

#include <cstdio>

#include "util/base/errend.h"
#include "util/print/strout.h"

namespace mrv {

void tstcor(long Need, long Have, std::string_view Label) {
  if (Need <= Have) return;
  int n = linend(Label);
  std::printf(" Out of memory in %.*s:\n Need=%ld words, Have=%ld words.\n", n, Label.data(), Need, Have);
  lnk1e();
}

}  // namespace mrv
