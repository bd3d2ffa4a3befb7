#include "runtime/linkmain.h"

#include <cstdio>
#include <exception>

#include "runtime/chain.h"
#include "sys/memory.h"
#include "sys/signals.h"
#include "sys/sysserv.h"
#include "sys/stop.h"
#include "util/base/errend.h"
#include "util/base/prtstat.h"
#include "util/input/cmdline.h"
#include "util/job/chainx.h"
#include "util/job/initscm.h"
#include "util/job/lxopen.h"

namespace mrv {

namespace {

// The heap and the static data are set up before the program's other
// static initialisers run (libint2's tables and their exit handlers,
// libecpint's tables of element names, among them), so that what those
// write already lies in stretches marked for huge pages or made present: a
// 2 MB stretch they touched first in 4 KB pages would stay in 4 KB pages
// for the rest of the link.
[[gnu::constructor(101)]] void memfirst() {
  stathuge();
  heapkeep();
}

}  // namespace

int link_main(int argc, char** argv, const char* Name, Driver Drv, Build B, WorkMem M) {
  setcmd(argc, argv);
  setbuild(B);
  setchain(chain);
  IO = IORec{5, 6, 7};
  gtrap();
  try {
    if (int status = gsetjmp(); status != 0) {
      prtstat(status, Name);
      return status;
    }
    const bool kitok = kitopen();
    lxnames();
    // A later link opens the job files and reads /Kjob/ first: the process
    // count it holds decides whether the working memory is a shared segment.
    if (!cmdnew()) {
      fixstdin();
      lxopen(0);
      kjobin();
    }
    // A kit that could not start ends the link as any error does: the job
    // files closed and deleted by their keep flags, their lengths and the
    // time in the log.
    if (!kitok) mrverr("The tuple-space kit could not start.");
    real8* x = initscm(M == WorkMem::Shared);
    Drv(x);
    gprterr("The link's driver returned without handing over to the next link.");
    throw ErrorEnd{1, "driver returned"};
  } catch (ErrorEnd& e) {
    prtstat(e.status, Name);
  } catch (std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", Name, e.what());
    std::printf(" %s\n", e.what());
    prtstat(1, Name);
  }
  kitclose();  // the workers end before the job files are closed
  errend();
}

}  // namespace mrv
