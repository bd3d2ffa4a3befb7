#include "runtime/kit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "kit/hosts.h"
#include "kit/kit.h"
#include "runtime/mrvexec.h"
#include "util/input/cmdline.h"
#include "sys/signals.h"
#include "sys/stop.h"

namespace mrv {

namespace {
Build build = Build::Plain;
}

void setbuild(Build B) { build = B; }
Build getbuild() { return build; }

bool kitopen() {
  // A parallel build, or a plain one whose main installed the network
  // transport (its eval kinds are registered), runs the kit when it offers
  // workers.
  // A host file named makes it start whatever it holds: one that names no
  // machine is refused there, not run on this machine in silence.
  if ((build != Build::Parallel && !kit::kitevals()) || (kit::kitworkers() < 1 && kit::hostfile().empty())) return true;
  // No array of the link outgrows its working memory (the command line's
  // memory word): no tuple of the job needs a larger frame.
  const long words = getcmn(1);
  kit::kitcap(words > 0 && words < (1L << 40) ? 8 * words : 0);
  return kit::kitstart();
}
void kitclose() { kit::kitstop(); }

std::string kitmore(int Have, int Want) {
  const char* set = std::getenv("MORVA_KITWORKERS");
  const std::string have = std::to_string(Have), want = std::to_string(Want);
  const std::string offer =
      set && std::atoi(set) > 0
          ? " MORVA_KITWORKERS=" + std::string(set) + " offers " + have + " worker" + (Have == 1 ? "" : "s")
          : " The kit offers one worker a machine of MORVA_KITHOSTS, " + have + " here";
  return offer + ": set MORVA_KITWORKERS=" + want + " for " + want + " processes, or ask for " + have +
         " (NProc=" + have + ").";
}

bool lindal(int) { return kit::kiton() && kit::kitworkers() > 0; }
int kitnproc() { return kit::kiton() ? kit::kitworkers() : 1; }

void kitexit(int Status) {
  if (kit::kitworker()) {
    std::fflush(nullptr);
    ::_exit(Status);
  }
  kit::kitstop();
  if (build == Build::Parallel && lexec() != 0) Status = 1;
  if (!logok()) Status = 1;  // a lost line of the log is a failed step
  std::fflush(nullptr);
  sigown();
  std::exit(Status);
}

}  // namespace mrv
