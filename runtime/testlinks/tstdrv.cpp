/*
 * Serves as the body of the test links. As link 1 it parses one %route line into route entries,
 * keep flags, memory and /Kjob/ settings, stores the route with putrte and hands over. As any
 * later link it counts its passes in internal file 8001 and reports its input. It then acts on its
 * IOp options in a fixed order, so printing comes before faults and exits, and ends in chain or
 * chainx.
 */
#include "tstdrv.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "morvane/recnums.h"
#include "runtime/chain.h"
#include "runtime/drum.h"
#include "runtime/kit.h"
#include "sys/env.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/print/fmtnum.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

constexpr int PassFile = 8001, BigFile = 8002;

// A pointer the compiler cannot see is null.
real8* null_word() {
  // volatile stops the compiler from proving the pointer null, so the store in segv is neither
  // removed nor turned into a trap at compile time.
  static real8* volatile p = nullptr;
  return p;
}

// A write through that pointer.  The sanitizer build lets the fault happen
// rather than report the store: the test is of the signal it raises.
__attribute__((no_sanitize("address", "undefined"))) void segv() { *null_word() = 1.0; }

// Recurses until the stack is gone (4 KiB a call: long before the bound).
int overflow(int depth) {
  // The volatile frame and the use of the call's result after it returns keep the recursion from
  // being turned into a loop or losing its 4 KiB frame.
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth > (1 << 30)) return frame[0];
  return overflow(depth + 1) + frame[0];
}

std::string readline() {
  std::string s;
  inprd(s);
  Info(2) = static_cast<int4>(inpcnt());
  return s;
}

// "e" names the end of the route. Any other text goes to std::stoi, which throws on text that is
// not a number.
int4 entry_ref(const std::string& s) { return s == "e" ? RouteEnd : std::stoi(s); }

void jobstart() {
  std::istringstream line(readline());
  std::string tok;
  int sig = 0;
  line >> tok;
  if (tok != "%route") mrverr("Test job start: no %route line.");
  std::vector<RouteEntry> route;
  // The process count as the job start takes it: %nproc=, else MORVA_NPROC.
  const long np = get_envint("MORVA_NPROC");
  // get_envint gives -1 or -2 for a missing or non-numeric variable, and both fall back to 1
  // process. A %nproc= token on the line overrides this.
  Kjob.KjNPrc = np > 0 ? static_cast<int4>(np) : 1;
  while (line >> tok) {
    if (tok.rfind("%mem=", 0) == 0) {
      MaxMem.MemNxt = std::stoi(tok.substr(5));
    } else if (tok.rfind("%sav=", 0) == 0) {
      std::string d = tok.substr(5);
      // Digit i of %sav= sets flag k[i] in this order, and a shorter string leaves the later flags
      // as they were: %sav=01 sets SavChk 0 and SavInt 1 only.
      int4* k[7] = {&SavUnx.SavChk, &SavUnx.SavInt, &SavUnx.SavRWF, &SavUnx.SavD2E,
                    &SavUnx.SavScr, &SavUnx.SavInp, &SavUnx.SavOut};
      for (int i = 0; i < 7 && i < static_cast<int>(d.size()); ++i) *k[i] = d[i] - '0';
    } else if (tok.rfind("%nproc=", 0) == 0) {
      Kjob.KjNPrc = std::stoi(tok.substr(7));
    } else if (tok.rfind("%sig=", 0) == 0) {
      sig = std::stoi(tok.substr(5));
    } else if (tok.rfind("%kjob=", 0) == 0) {
      std::string v = tok.substr(6);
      // Without a comma, find returns npos, and npos + 1 wraps to 0, so both KjLink and KjMax take
      // the whole value.
      Kjob.KjLink = std::stoi(v.substr(0, v.find(',')));
      Kjob.KjMax = std::stoi(v.substr(v.find(',') + 1));
      Kjob.KjCnt = 0;
    } else {
      // An entry is cut from the end inward: the *N pass limit, then the :a,b successors, then the
      // /n=v options, leaving the link number. For example, 305/5=2,6=1:e,1*3 gives link 305,
      // IOp(5)=2, IOp(6)=1, next0 the route end, next1 entry 1 and maxrun 3.
      RouteEntry e;
      if (size_t c = tok.find('*'); c != std::string::npos) {
        e.maxrun = std::stoi(tok.substr(c + 1));
        tok = tok.substr(0, c);
      }
      std::string succ;
      if (size_t c = tok.find(':'); c != std::string::npos) {
        succ = tok.substr(c + 1);
        tok = tok.substr(0, c);
      }
      std::string opts;
      if (size_t s = tok.find('/'); s != std::string::npos) {
        opts = tok.substr(s + 1);
        tok = tok.substr(0, s);
      }
      e.link = std::stoi(tok);
      std::istringstream os(opts);
      std::string kv;
      while (std::getline(os, kv, ','))
        if (size_t eq = kv.find('='); eq != std::string::npos)
          e.iop[std::stoi(kv.substr(0, eq)) - 1] = std::stoi(kv.substr(eq + 1));
      if (!succ.empty()) {
        size_t c = succ.find(',');
        e.next0 = entry_ref(succ.substr(0, c));
        if (c != std::string::npos) e.next1 = entry_ref(succ.substr(c + 1));
      }
      route.push_back(e);
    }
  }
  Kjob.KjCPU = cputim(0);
  int4 zero = 0;
  ilsw(3, IRwSw, zero);  // a job step starts with all switches 0
  putrte(route);
  std::printf(" Test job start: %d route entries.\n", static_cast<int>(route.size()));
  // The signal is sent only after the route is stored and the switches are cleared.
  if (sig > 0) kill(getpid(), sig);
  chainx(0);
}

}  // namespace

void tstdrv(real8* X) {
  drum();
  if (curlnk() == 1) jobstart();

  int4 pass[2] = {0, 0};
  // The pass record is read only when file 8001 already has words, so the first pass starts from 0
  // and writes 1.
  if (itqry(PassFile) > 0) fileio(2, -PassFile, 1, pass, 0);
  ++pass[0];
  fileio(1, -PassFile, 1, pass, 0);
  ++Mol.NAtoms;
  std::printf(" Test link %d: pass %d, NAtoms %d, IOp(5..10) = %d %d %d %d %d %d\n", curlnk(), pass[0], Mol.NAtoms,
              IOp(5), IOp(6), IOp(7), IOp(8), IOp(9), IOp(10));
  std::printf(" Input line: \"%s\"\n", readline().c_str());
  long got = 0;
  // GetSCM(-1) reports the memory there is in got, which bounds the IOp(13) write and sets the
  // oversize request of IOp(5) = 3.
  GetSCM(-1, X, got, "TstDrv", 0);
  std::printf(" Memory: %ld words\n", got);

  if (IOp(5) == 1) mrverr("Test link error end.");
  if (IOp(5) == 2) ilsw(1, 27, 1);
  if (IOp(5) == 3) GetSCM(got + 1, X, got, "TstDrv", 0);
  if (IOp(6) > 0) {
    std::printf(" Waiting.\n");
    std::fflush(stdout);
    sleep(static_cast<unsigned>(IOp(6)));
  }
  if (IOp(13) > 0) {
    std::printf(" Writing %d words.\n", IOp(13));
    // At most got words are written, so the write never reads past the granted memory.
    fileio(1, -BigFile, std::min<wlen>(IOp(13), got), X, 0);
  }
  // The worker part runs only when lindal(0) is true. Each part is evaluated before the status of
  // part 1 is read.
  if (IOp(14) > 0 && lindal(0)) {
    for (int part = 1; part <= IOp(14); ++part) kit::eval("LindEv -- Return", 1, 0, 0, part);
    real8 status = 0;
    kit::in("Results - Status", {kit::I(1), kit::fR(status)});
  }
  // A result printed through the formatter: IOp(18) thousandths in F7.3,
  // IOp(19) = 1 a quotient 0/0.
  if (IOp(18) != 0) std::printf(" Result:%s\n", fmtF(IOp(18) / 1000.0, 7, 3).c_str());
  if (IOp(19) == 1) {
    volatile real8 zero = 0.0;
    // volatile keeps 0/0 from being folded at compile time, so a run-time NaN reaches fmtF.
    std::printf(" Result:%s\n", fmtF(zero / zero, 7, 3).c_str());
  }
  if (IOp(11) > 0) kill(getpid(), IOp(11));
  if (IOp(12) == 1) segv();
  if (IOp(12) == 2) overflow(1);
  if (IOp(16) == 1) std::exit(IOp(17));
  if (IOp(15) > 0) rtelim(IOp(15));
  if (IOp(7) != 0) MaxMem.MemNxt = IOp(7);
  if (IOp(8) != 0) chain(IOp(8), 0);
  // With IOp(9) = 3, passes 1 and 2 take chainx(0), and pass 3 and later take chainx(1).
  chainx(IOp(9) > 0 && pass[0] >= IOp(9) ? 1 : 0);
}

}  // namespace mrv
