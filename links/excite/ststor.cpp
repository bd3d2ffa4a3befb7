#include "ststor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cissep.h"
#include "lassw.h"
#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"
#include "util/scf/stbcor.h"

namespace mrv {

void ststor(const StabArgs& A, real8*, wlen) {
  if (A.Stab1) {
    std::printf(" The wavefunction is stable under the perturbations considered.\n");
    uncflag("this verdict");
    ilsw(1, 6, int4(1));
    return;
  }
  ilsw(1, 6, int4(2));
  std::printf(A.Stab2 ? " The wavefunction has an RHF -> UHF instability.\n"
                      : " The wavefunction has an internal instability.\n");
  // Both kinds unstable: the correction follows the lowest root alone, the
  // other kind is named beside it.
  if (A.Other && A.EigOther < -A.PrtThr)
    std::printf(A.Stab2 ? " It has an internal instability too: the lowest singlet eigenvalue is %.7f.\n"
                        : " It has an RHF -> UHF instability too: the lowest triplet eigenvalue is %.7f.\n",
                A.EigOther);
  uncflag("this verdict");
  if (!A.StoreInst) return;
  // In the correction loop (Stability=Correct) the analysis runs once more
  // than the corrections and retries it may ask for: an instability found
  // once the corrections are made, or on its last run, is one they have
  // not removed, and the job must not end on it as if it were the
  // wavefunction asked for.
  if (RouteEntry e; rtenow(e) && e.maxrun > 0) {
    const StbCor c = rdstbc();
    const int4 maxcor = e.maxrun - 1 - StabMaxTry;
    if (c.NCor >= maxcor)
      mrverr("The wavefunction is still unstable after " + std::to_string(c.NCor) +
             " corrections, the most that Stability=Correct makes -- run terminated.");
    if (e.nrun >= e.maxrun)
      mrverr("The wavefunction is still unstable after " + std::to_string(c.NCor) +
             (c.NCor == 1 ? " correction and " : " corrections and ") + std::to_string(c.NTryAll) +
             " retries, the most that Stability=Correct makes -- run terminated.");
  }
  int4 newscf = A.IOpCl;
  if (A.Stab2) {
    newscf = 1;
    ilsw(1, 1, newscf);
    const wlen nc = wlen(A.NBasis) * A.NBsUse;
    std::vector<real8> c(nc), e(2 * wlen(A.NBsUse));
    fileio(2, -IRwCA, nc, c.data(), 0);
    if (itqry(IRwCB) > 0) fileio(5, IRwCB, wlen(0), nullptr, 0);
    fileio(0, IRwCB, nc, nullptr, 0);
    fileio(1, -IRwCB, nc, c.data(), 0);
    fileio(2, -IRwEig, wlen(A.NBsUse), e.data(), 0);
    std::copy(e.begin(), e.begin() + A.NBsUse, e.begin() + A.NBsUse);
    fileio(5, IRwEig, wlen(0), nullptr, 0);
    fileio(0, IRwEig, wlen(e.size()), nullptr, 0);
    fileio(1, -IRwEig, wlen(e.size()), e.data(), 0);
    real8 d = 0.0;
    bnpack(0, -1, &d);
    if (itqry(IRwGDn) > 0) fileio(5, IRwGDn, wlen(0), nullptr, 0);
    fileio(0, IRwGDn, wlen(1), nullptr, 0);
    fileio(1, -IRwGDn, wlen(1), &d, 0);
  }
  // The direction: the lowest root's vector, its small elements cleared.
  // A second root of the same eigenvalue (the other component of a
  // degenerate instability) follows it: a correction along the first that
  // goes back to the unstable wavefunction is tried along it too.
  const wlen nova = wlen(A.NOccA) * A.NVirA, novb = wlen(A.NOccB) * A.NVirB, nvec = nova + novb;
  const int4 npart = A.Roots2 && std::abs(A.Eig2 - A.Eig) <= SSDegTol ? 1 : 0;
  std::vector<real8> v(2 * nvec * (1 + npart), 0.0);
  for (int4 k = 0; k <= npart; ++k) {
    real8* vk = v.data() + 2 * nvec * k;
    fileio(2, -A.VecF, nvec, vk, nvec * k);
    int4 io = 0, iv = 0, spin = 0;
    LASSW(6, A.PrtThr, A.IOpCl == 0 ? 1 : 0, io, iv, spin, A.NOccA, A.NVirA, vk);
    if (spin == SpinNone) LASSW(6, A.PrtThr, 0, io, iv, spin, A.NOccB, A.NVirB, vk + nova);
  }
  int4 head[12] = {int4(nvec), A.NOccA, A.NVirA, A.NOccB, A.NVirB, 0, 0, 0, 0, 0, newscf, npart};
  const real8 curv = 2.0 * A.Eig;
  std::memcpy(head + 8, &curv, sizeof curv);
  if (itqry(IRwInst) > 0) fileio(5, IRwInst, wlen(0), nullptr, 0);
  fileio(0, IRwInst, intowp(12), nullptr, 0);
  fileio(1, -IRwInst, intowp(12), head, 0);
  if (itqry(IRwInsV) > 0) fileio(5, IRwInsV, wlen(0), nullptr, 0);
  fileio(0, IRwInsV, wlen(v.size()), nullptr, 0);
  fileio(1, -IRwInsV, wlen(v.size()), v.data(), 0);
}

}  // namespace mrv
