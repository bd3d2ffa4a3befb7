#include "util/job/initscm.h"

#include <cstdlib>
#include <string>

#include "sys/env.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/input/cmdline.h"

namespace mrv {

namespace {

// A count of the environment that the job start checks before anything
// reads it: a value that is not a whole number from Min to Max ends the
// link, as a memory size that is none does.
void envcnt(const char* Name, long Min, long Max, const char* What) {
  const long n = get_envcnt(Name, Max);
  if (n == -2 || (n >= 0 && n < Min))
    mrverr(std::string("Invalid ") + What + " \"" + Name + "=" + std::getenv(Name) + "\": a whole number from " +
           std::to_string(Min) + " to " + std::to_string(Max) + ".");
}

}  // namespace

real8* initscm(bool Shared, long Cap) {
  long n = getcmn(1);
  if (n < 0 && cmdnew())
    mrverr("Invalid memory size \"" + newmem().Why + "\": " + memwhy("MORVA_MEMORY", std::getenv("MORVA_MEMORY")) +
           ".");
  if (cmdnew()) {
    envcnt("MORVA_NPROC", 1, 1024, "process count");
    envcnt("MORVA_KITWORKERS", 0, 1024, "worker count");
    envcnt("MORVA_KITWAIT", 0, 86400, "wait of the kit in seconds");
  }
  if (n < 0 || n > 2147483647L) mrverr("Invalid memory size \"" + getcmc(1) + "\" on the link command line.");
  MaxMem.MemNxt = static_cast<int4>(n);
  if (Cap > 0 && n > Cap) n = Cap;
  MaxMem.MaxMem = static_cast<int4>(n);
  return galloc(n, 8, 0, Shared);
}

real8* memjob(bool Shared) {
  setnproc(Kjob.KjNPrc);
  // The later links are larger programs than link 1 (up to some 60 MB
  // more of code and static data): the job's memory must leave them room.
  real8* x = galloc(MaxMem.MemNxt, 8, 0, Shared, LinkRoomMB);
  MaxMem.MaxMem = MaxMem.MemNxt;
  return x;
}

}  // namespace mrv
