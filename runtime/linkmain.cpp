#include "runtime/linkmain.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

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

// The stack a link needs: its deepest calls (the integral and guess
// routines keep arrays of some hundred kilobytes on the stack) with room
// to spare.  A smaller limit (ulimit -s) would end the link by SIGSEGV at
// some call deep inside, with nothing to say why; it is refused at the
// link's start instead, naming the limit.
constexpr rlim_t LinkStack = 2048 * 1024;

void stkchk(int Link) {
  struct rlimit r {};
  if (::getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur >= LinkStack) return;
  const std::string kb = std::to_string(r.rlim_cur / 1024);
  mrverr("The stack limit of the process is " + kb + " KB (ulimit -s " + kb + "), below the " +
         std::to_string(LinkStack / 1024) + " KB that the links of a job may need (link " + std::to_string(Link) +
         " found it): raise it (ulimit -s 8192, the usual default, or more) and run the job again.");
}

}  // namespace

int lnkno(const char* Program, const char* Name) {
  // Digits alone, 1 to 9999.
  auto num = [](std::string_view D) {
    if (D.empty() || D.size() > 4 || D.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    return std::atoi(std::string(D).c_str());
  };
  if (Program) {
    std::string_view p(Program);
    if (const std::size_t slash = p.rfind('/'); slash != std::string_view::npos) p.remove_prefix(slash + 1);
    if (p.size() > 5 && p.front() == 'l' && p.ends_with(".exe"))
      if (const int n = num(p.substr(1, p.size() - 5)); n > 0) return n;
  }
  if (Name && std::string_view(Name).starts_with("ML")) return num(std::string_view(Name).substr(2));
  return 0;
}

int link_main(int argc, char** argv, const char* Name, Driver Drv, Build B, WorkMem M) {
  setcmd(argc, argv);
  setbuild(B);
  setchain(chain);
  chnnam(Name);
  IO = IORec{5, 6, 7};
  gtrap();
  // The link's number, for the line in the log of a job step that ends in
  // it without its own end (a signal it catches, an exit it does not see
  // coming).
  siglink(lnkno(argc > 0 ? argv[0] : nullptr, Name));
  sigexit();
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
    stkchk(lnkno(argc > 0 ? argv[0] : nullptr, Name));
    real8* x = initscm(M == WorkMem::Shared, M == WorkMem::Later ? LaterWords : 0);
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
