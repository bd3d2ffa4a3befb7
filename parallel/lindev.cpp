/*
 * Runs a network worker's order loop and keeps the process counts of a parallel step. Counts set
 * through a negative argument stay in file-scope variables until set again. Worker sides are
 * called through two hooks that default to functions ending the run. LindEv takes each start order
 * for its part, grows one working memory to the largest request, dispatches on the order's type
 * and stops on type 0.
 */
#include "parallel/lindev.h"

#include <cstdio>

#include "morvane/records.h"
#include "kit/kit.h"
#include "sys/env.h"
#include "sys/memory.h"
#include "sys/signals.h"
#include "sys/sysserv.h"
#include "util/base/errend.h"

namespace mrv {

namespace {

// nshm 0 and nnet -1 mean unset; nproc then falls back to jobnproc and nprocl to the kit's worker
// count.
int nshm = 0, nnet = -1;

void prsmev0(int, int, int, int, int, int, int, real8*, long) { mrverr("prsmev called."); }
void caldev0(int, int, int, int, int, int, real8*, long) { mrverr("caldev called."); }
PrsmEvFn prsmevHook = prsmev0;
CalDEvFn caldevHook = caldev0;

int lindev3(int IPrint, int IArg, int IPart) { return LindEv(IPrint, IArg, IPart, 0); }

}  // namespace

int nproc(int K) {
  // Only a negative K changes the count: nproc(-1) stores 1, and nproc(0) afterwards returns 1.
  if (K < 0) nshm = -K;
  if (nshm <= 0) {
    return jobnproc();
  }
  return nshm;
}

int nprocl(int K) {
  if (K < 0) nnet = -K;
  return nnet >= 0 ? nnet : kit::kitworkers();
}

void setworkside(PrsmEvFn Prsm, CalDEvFn CalD) {
  prsmevHook = Prsm ? Prsm : prsmev0;
  caldevHook = CalD ? CalD : caldev0;
}

void lindreg() {
  for (int k : {EvDidar, EvPrmRaf, EvCalDFT}) kit::kitevreg(k, lindev3);
}

int LindEv(int IPrint, int IArg, int IPart, int IArg4) {
  IO = IORec{5, 6, 7};
  const bool trace = IPrint & 1;
  if (trace) std::printf(" Top of LindEv, IPart=%2d.\n", IPart);
  // Both counts start at 1 on a worker; nproc is set again to each order's process count below.
  nproc(-1);
  nprocl(-1);
  long lenmem = 0;
  real8* x = nullptr;
  if (int istat = setscr(); istat != 0) {
    std::printf(" SetScr could not set MORVA_SCRDIR on worker, IStat=%2d.\n", istat);
    mrverr("SetScr failed.");
  }
  kit::out("LindEv -- Ready", {kit::I(IPart)});
  int4 itype = 0;
  do {
    int4 npart = 0, memreq = 0, nprocs = 0;
    kit::in("LindEv -- Start", {kit::I(IPart), kit::fI(npart), kit::fI(itype), kit::fI(memreq), kit::fI(nprocs)});
    nproc(-nprocs);
    setnproc(nprocs);  // the count of the master's step: shared memory for its forked parts
    if (trace)
      std::printf(" LindEv IPart=%2d received NPart=%2d IType=%1d MemReq=%12d.\n", IPart, npart, itype, memreq);
    // Memory only grows: a request of 100 after 500 keeps the 500-word block, and a first order
    // asking for 0 leaves x null.
    if (lenmem < memreq) {
      if (trace) std::printf(" IPart=%2d LenMem=%12ld MemReq=%12d.\n", IPart, lenmem, memreq);
      if (lenmem > 0) gfree();
      x = memreq > 0 ? galloc(memreq, 8) : nullptr;
      lenmem = memreq;
    }
    switch (itype) {
      case 1:
      case 4:
      case 5:
        prsmevHook(IO.IOut, IArg, itype, IPart, npart, IArg4, nprocs, x, lenmem);
        break;
      case 3:
        caldevHook(IO.IOut, IArg, IPart, npart, IArg4, nprocs, x, lenmem);
        break;
      case 0:
        break;
      default:
        std::printf(" Illegal IType=%12d in LindEv.\n", itype);
        lnk1e(0);
    }
    mrvfls();
  } while (itype != 0);
  // Freed once after the loop, and only if something was allocated.
  if (lenmem > 0) gfree();
  return 1;
}

}  // namespace mrv
