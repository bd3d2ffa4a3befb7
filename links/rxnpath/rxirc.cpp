#include "rxirc.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fdfc.h"
#include "inirxp.h"
#include "morvane/iops/l115.h"
#include "morvane/recnums.h"
#include "mwgmat.h"
#include "pushpt.h"
#include "runtime/drum.h"
#include "rxmem.h"
#include "rxopt.h"
#include "rxpath.h"
#include "rxrec.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/input/fxread.h"
#include "util/job/chainx.h"
#include "util/rwf/chkpnt.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

void banner() {
  std::string s = " ";
  for (int k = 0; k < 17; ++k) s += "IRC-";
  std::printf("%sIRC\n", s.c_str());
}

void steps(const OptGrdRec& OG, long MaxStp) {
  std::printf(" Number of steps in this run=%4d maximum allowed number of steps=%4ld.\n", OG.I[og::NStep], MaxStp);
}

// The path arrays of this run, laid out from word 0 of W.
RxMem paths(real8* W, const RxOpt& O, const ZMatRec& Z, long NStep = 0) {
  RxMem m;
  m.W = W;
  m.S = rxsize(Z.NVar, Z.NZ, O.MaxPt, O.NIRCMx, O.NExtra);
  m.S.NStep = NStep;
  m.L = rxlay(m.S);
  return m;
}

// Record 575 must have the length of this run's layout: a path begun with
// other IRCMax or energy-column options has another.
void chk575(const RxMem& M, const char* Where) {
  const wlen len = itqry(IRwOpt);
  if (len <= 0)
    mrverr(std::string("There is no reaction path to continue: internal file 575 is missing") + Where + ".");
  if (len != M.L.L575)
    mrverr("The reaction path of internal file 575 (" + std::to_string(len) +
           " words) was begun with other "
           "options of IRCMax or of the energy columns (IOp(58), IOp(49)) than this run (" +
           std::to_string(M.L.L575) + " words).");
}

// The pass limit of this link's route entry, by its own rules.
void passlim(const RxMem& M, const OptGrdRec& OG, const RxOpt& O) {
  std::vector<RouteEntry> r;
  int cur = 0;
  if (!getrte(r, cur) || cur <= 0) return;
  const long pts = OG.I[og::NPtSd] > 0 ? 2L * OG.I[og::NPtSd] : O.MaxPtT;
  // At most the largest 4-byte count, which the route's pass limit holds.
  rtelim(static_cast<int4>(std::min(rxruns(r[cur - 1].nrun, M.S.NVar, OG.I[og::NStep], pts, O.NIRCMx), 2147483647L)));
}

int nothing(bool Quiet) {
  if (Quiet) {
    std::printf(" No z-matrix variables hence no action by Optmz.\n");
    return 0;
  }
  std::printf(" There are no variables to optimize!\n");
  lnk1e(0);
}

}  // namespace

long rxruns(long NInit, long NVar, long NStep, long MaxPtT, long NIRCMx) {
  // Each side may seek MaxHalf + 1 points again whose energy rose.
  return NInit + 1 + (MaxPtT + NIRCMx + 1 + 2 * (og::MaxHalf + 1)) * (NStep + 1) + 2 * NVar + 2;
}

int rxpass(real8* W) {
  using namespace og;
  // The Z-matrix records are read once in the pass and kept (rdzmat).
  const ZScope zs;
  int4 s = 0;
  ilsw(2, 23, s);
  const RxOpt o = rxopt(IOp);
  // The energy entry of a second method (IOp(48) = 2) runs before the
  // path's own links in every pass of the loop.  While the path's set-up
  // waits for its force constants (switch 23 = 2) there is no point to
  // enter: the pass hands over and touches nothing.
  const bool entry = o.Mode == 2;
  if (entry && s == 2) {
    banner();
    return 0;
  }
  // Force constants by differences of the gradient (IOp(10) = 4): while
  // they go on, each pass takes one displaced structure's gradient.
  real8 ets = 0.0;
  bool fdmade = false;
  if (s == 2 && o.Restart <= 0 && o.Source == 4) {
    const ZRec zf = rdzmat();
    if (fdpass(zf.S->ZVals, zf.Z->NVar, ets)) {
      banner();
      return 0;
    }
    fdmade = itqry(IRwFDS) > 0;
  }

  real8 step = o.StepSz;
  if ((s == 0 || s == 2) && o.ReadStep && !entry)
    step = fxreal(fxcard("the step size of the path"), 1, 12, 10, "the step size of the path");
  if (!o.Limit.empty()) {
    std::printf(" %s\n", o.Limit.c_str());
    lnk1e(0);
  }
  banner();
  std::printf(" Path following by constrained steps on hyperspheres: reaction coordinate optimization.\n");
  OptGrdRec og{};
  GrdntRec gr;
  ilsw(2, 23, s);
  // The energy entry leaves switch 23 to the path: its first pass, at the
  // transition structure, comes before the path's set-up, which must still
  // find 0.
  if (s != 2 && !entry) ilsw(1, 23, 1);

  // A restart takes the path up from the checkpoint file in the job's
  // first pass of link 115; the passes after it are step passes.
  const bool rst = o.Restart > 0 && s != 1;
  if (s == 1 || rst) {
    // The path record (575) is what an earlier path's step passes leave in
    // the checkpoint file: without it there is no path to take up (the
    // file of a job that stopped before its path began, or of another
    // kind of job).
    if (rst && (Munit(9) <= 0 || !jobisopen(Munit(9)) || itqry(filnum(IRwOpt, Munit(9))) <= 0))
      mrverr(std::string("The checkpoint file ") + (Munit(9) > 0 ? jobpath(Munit(9)) : "") +
             " holds no reaction path to take up: ReactionPath=Restart continues the path that an earlier "
             "ReactionPath job left there.  Run the path anew, without Restart.");
    if (rst) zrestore();
    const ZRec z = rdzmat();
    if (z.Z->NVar == 0) {
      nothing(IOp(30) == 1);
      banner();
      return 0;
    }
    const RxMem m = paths(W, o, *z.Z);
    long got = 0;
    GetSCM(m.L.E, W, got, rst ? "RXIRC2" : "RXIRC3", 0);
    // Block 1 comes whole from 575 but for its idle words, which nothing
    // reads: only block 2 is cleared.
    std::fill(W + m.L.L1, W + m.L.E, 0.0);
    chk575(m, rst ? " from the checkpoint file" : "");
    rdgrd(gr, m, m.S.NVar, m.S.NTT);
    rdirc(og, m);
    if (rst) {
      // The path goes on with its own points per side unless the restart
      // names another count (Points=): without it, the path a job began
      // with Points=4 would be taken on with the default 6.
      real8* side = m.r(m.L.SideBk);
      const int4 was = npside(og, side[0]);
      const int4 now = IOp(l115::Points) != 0 ? IOp(l115::Points) : was;
      if (now != was) {
        real8& cnt = side[5 * m.S.NVar + m.S.NTT + 3];
        cnt += 1.0;
        std::printf(" Restart Attempt # %3d\n", static_cast<int>(cnt));
      }
      rstside(og, m, now);
      if (IOp(l115::MaxCyc) != 0) og.I[NStep] = IOp(l115::MaxCyc);
      steps(og, m.S.MaxStp);
      if (og.I[NStep] > m.S.MaxStp) lnk1e(0);
      // The gradient the route computed first is in the frame link 101
      // gave the molecule: the structure of the path goes into the frame of
      // the Z-matrix and the route computes it again; the step follows in
      // the next pass.
      passlim(m, og, o);
      setzv(m.r(m.L.X), static_cast<int>(m.S.NVar));
      wrgrd(gr, m, m.S.NVar, m.S.NTT);
      wrirc(og, m);
      std::printf(" The path is taken up from the checkpoint file at point%4d, step%4d.\n", og.I[NPtDon] + 1,
                  og.I[IStpNo] + 1);
      banner();
      return 0;
    } else {
      // The force constants of source 4 were made once, at the transition
      // structure: none come with the later points.
      gr.IFlag = o.Source == 4 ? 0 : IOp(l115::FCSource);
      if (gr.IFlag != 4 && gr.IFlag != 7) std::copy(m.r(m.L.Hess), m.r(m.L.Hess) + m.S.NTT, m.r(m.L.FCVar));
      wrgrd(gr, m, m.S.NVar, m.S.NTT);
      wrirc(og, m);
      if (IOp(36) == 0 && IOp(l115::Mode) != 2) chkpnt(0);
    }
    // The common part of the step and restart passes.  The energy of the
    // point is the SCF's (501 word 43).
    fileio(2, -IRwEn, 1, &gr.E, 42);
    if (IOp(14) != 0) og.R[FSwtch] = IOp(14) * 1.0e-4;
    ilsw(1, 27, 0);
    // Second derivatives estimated point by point (NHist < 0) are not part
    // of the path here: nothing is waiting for them.
    if (og.I[NHist] < 0) og.I[NHist] = 0;
    bool goon = false;
    // The step of a step pass counts its points and pushes its history
    // (IOp(35) belongs to the restart pass).
    IOpRec io = IOp;
    io(35) = 0;
    rxpath(io, o, og, gr, m, goon);
    if (IOp(18) != 0) {
      ilsw(1, 25, 0);
      std::printf(" Numerical second derivative computation complete.\n");
    }
    // The step leaves Conv set only when the path has ended (or stopped):
    // a path of three points or fewer (Points=1) ends as any other.
    const bool conv = og.I[Conv] != 0 || IOp(18) != 0;
    og.I[Conv] = conv ? LTrue : 0;
    if (conv || IOp(30) != 0 || IOp(l115::Mode) == 3) {
      if (!(IOp(30) != 0 || IOp(l115::Mode) == 3)) std::copy(m.r(m.L.Hess), m.r(m.L.Hess) + m.S.NTT, m.r(m.L.FCVar));
      wrgrd(gr, m, m.S.NVar, m.S.NTT);
      wrirc(og, m);
    }
    banner();
    const bool on = conv || (goon && (IOp(l115::Mode) == 3 || IOp(30) != 0));
    setzv(m.r(m.L.X), static_cast<int>(m.S.NVar));
    wrgrd(gr, m, m.S.NVar, m.S.NTT);
    wrirc(og, m);
    return on ? 1 : 0;
  }

  // The initialisation pass.
  og.I[IrcMxS] = 0;
  const ZRec z = rdzmat();
  if (z.Z->NVar == 0) return nothing(IOp(30) == 1);
  const RxMem m = paths(W, o, *z.Z);
  long got = 0;
  GetSCM(m.L.E, W, got, "RXIRC1", 0);
  // The arrays start cleared: what a pass leaves unset is stored as 0, the
  // same from run to run.  The idle words of block 1 (rxrec.h) are stored
  // as zeros without passing through the memory.
  const Idle idle = idle575(m);
  std::fill(W, W + idle.At, 0.0);
  std::fill(W + idle.At + idle.Len, W + m.L.E, 0.0);
  real8 e1 = 0.0, e2 = 0.0;
  if (o.HasE1) fileio(2, -IRwEn, 1, &e1, 42);
  if (o.HasE2) fileio(2, -IRwEn, 1, &e2, 11);
  if (itqry(IRwGrd) >= 2) fileio(2, -IRwGrd, 2, &gr, 0);
  gr.NVar = static_cast<int4>(m.S.NVar);
  // The pass after second derivatives or stored forces were awaited takes
  // up the state the first pass left.
  const bool taken = s == 2 && itqry(IRwOpt) == m.L.L575;
  if (taken) rdirc(og, m);
  *m.r(m.L.StepSz) = step;
  if (IOp(l115::Mode) != 2) inirxp(IOp, o, og, gr, m, step);
  int4 s23 = 0;
  ilsw(2, 23, s23);
  const long n3 = 3L * Mol.NAtoms;
  const bool fdnow = o.Source == 4 && s23 == 2 && !fdmade && itqry(IRwFC) != n3 * (n3 + 1) / 2;
  if (fdnow) {
    // No force constants on the read-write file: the differences begin at
    // the structure the route has just computed.
    real8 e = 0.0;
    fileio(2, -IRwEn, 1, &e, 42);
    fdstart(m.r(m.L.X), static_cast<int>(m.S.NVar), e);
  }
  // The energy of the transition structure, kept while the differences
  // went on.
  if (fdmade) m.r(m.L.PathTb)[0] = ets;
  // The energy column of a second method comes from the run of this link
  // that the route puts before the path's own (IRCMax's energy entry),
  // which leaves internal file 575 behind: without it the column would
  // hold zeros printed as energies.
  if (o.HasE1 && IOp(l115::Mode) != 2 && itqry(IRwOpt) <= 0)
    mrverr("IOp(115/58=" + std::to_string(IOp(l115::IRCMax)) +
           ") keeps the energy of a second method along the path, which no run of link 115 on this route "
           "entered: that energy is asked for with IRCMax=(Energy=Method/Basis); leave the option out.");
  if (itqry(IRwOpt) != m.L.L575) conddf(IRwOpt, m.L.L575);
  if (!taken) clridl(m);
  real8* tb = m.r(m.L.PathTb);
  if (o.HasE1) tb[2] = IOp(l115::Mode) == 2 ? e1 : rdircw(m, 3);
  if (o.HasE2) tb[3] = e2;
  wrirc(og, m);
  wrgrd(gr, m, m.S.NVar, m.S.NTT);
  // The pass limit is the path's entry's (the energy entry is in its loop).
  if (!fdnow && !entry) passlim(m, og, o);
  steps(og, m.S.MaxStp);
  banner();
  return 0;
}

void rxirc(real8* W) {
  drum();
  const int j = rxpass(W);
  Info(2) = static_cast<int4>(inpcnt());
  chainx(j);
}

}  // namespace mrv
