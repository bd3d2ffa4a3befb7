#include "util/job/initscm.h"

#include <string>

#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/input/cmdline.h"

namespace mrv {

real8* initscm() {
  long n = getcmn(1);
  if (n < 0 && cmdnew())
    mrverr("Invalid memory size \"" + newmem().Why + "\": N words, or N followed by KB, MB or GB.");
  if (n < 0 || n > 2147483647L) mrverr("Invalid memory size \"" + getcmc(1) + "\" on the link command line.");
  MaxMem.MaxMem = static_cast<int4>(n);
  MaxMem.MemNxt = static_cast<int4>(n);
  return galloc(n, 8);
}

}  // namespace mrv
