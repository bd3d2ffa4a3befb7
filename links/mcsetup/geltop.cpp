#include "geltop.h"

#include <algorithm>
#include <cstdio>

#include "gel.h"
#include "morvane/recnums.h"
#include "mysme.h"
#include "runtime/drum.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/ci/meij.h"
#include "util/job/chainx.h"
#include "util/rwf/rwfile.h"

namespace mrv {

McOpt mcsetup(real8* W) {
  Msmeij(4) = 0;
  McOpt O = mcopt(IOp, Mol.Multip, Mol.NAE, Mol.NBasis, Mol.NBsUse);
  if (O.Fault == McOpt::End::Lnk1e) {
    std::puts(O.Msg.c_str());
    lnk1e(0);
  }
  if (O.Fault == McOpt::End::Mrverr) mrverr(O.Msg);
  SetParRec& S = O.SetPar;
  if (S.ICSFTy != 0) {
    // The strings route keeps every configuration: the selection by irreps
    // is the Gelfand route's.
    if (O.IKeep != 0)
      std::printf(" IOp(405/72=%d) is ignored: the strings route, taken for more than 8 active orbitals (or with "
                  "IOp(405/46)), keeps the configurations of every irrep.\n",
                  O.IKeep);
    MySME(O.M, O.N, O.n, S.ICSFTy, O.MCOpt.IGenOn, O.IWrLst, S, W);
  } else {
    const MCOptRec& C = O.MCOpt;
    if (C.IDirCI == 1) std::puts(" NOTE: configs are not shown in a direct CI Matel calc, unless iop(43) eq 2");
    Gel G(O);
    GelGuard guard{O.n};
    Gelfnd(G, W);
    if (C.IDirCI != 0) {
      std::puts(" CI Matrix Elements not calculated here");
      if (G.wt.NOrbA < 8) {
        std::puts(" NOTE: This calc may be small enough to have been run with the CI matels ");
        std::puts("        on disk which would have been a lot faster.");
      }
    } else {
      std::puts(" CI Matrix Elements calculated here");
    }
    // The matrix elements read the generator blocks of record 613, which
    // the Gelfand route writes only without the elementary generators
    // alone (flag 1: its bit of IOp(25), or IGenOn by default).
    if (C.IDirCI == 0 && C.IFlag[0] == 0) SGenSu(G);
    guard.armed = false;
  }

  // Record 630: the set-up parameters and a copy of the header of 2800.
  const wlen len28 = std::max<wlen>(itqry(IRwMCE), 0);
  const wlen h = Msmeij(4);
  const wlen lenmci = 5 + std::max<wlen>(h, 20);
  std::printf(" Len28=%12ld LenMCI=%12ld.\n", static_cast<long>(len28), static_cast<long>(lenmci));
  conddf(IRwMCI, lenmci);
  long got = 0;
  GetSCM(len28, W, got, "GelTop", 1);
  fileio(1, -IRwMCI, intowp(10), &S, 0);
  if (len28 > 0 && h > 0) {
    fileio(2, -IRwMCE, wlen(0), W, 0);
    fcopy(IRwMCE, IRwMCI, h, W, got);
  }
  return O;
}

void GelTop(real8* W) {
  drum();
  const McOpt O = mcsetup(W);
  std::fflush(stdout);
  if (O.SetUpOnly) {
    std::puts(
        " MCSCF set-up done; the route asks for the set-up alone (the MCSCF iterations are not part of Morvane).");
    chainx(0);
  }
  std::puts(" The MCSCF iterations are not part of Morvane: the job ends after the MCSCF set-up.");
  // The route that asks for what the suite does, and so ends normally.
  std::printf(" For the set-up alone, which ends normally, add SetUp: CASSCF(%d,%d,SetUp) (on a route "
              "with Links=, IOp(405/48=1)).\n",
              O.N, O.n);
  lnk1e(0);
}

}  // namespace mrv
