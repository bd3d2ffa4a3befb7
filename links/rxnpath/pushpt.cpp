/*
 * Keeps the path step's point history and Hessian bookkeeping, copies a second method's energy
 * into the path table, and turns a parameter displacement into Cartesian displacements of the real
 * atoms. The routines share only the RxMem work area, whose layout offsets locate each array.
 */
#include "pushpt.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "morvane/recnums.h"
#include "rxopt.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

bool pushpt(int NVar, int4 NNegEv, const GrdntRec& Gr, OptGrdRec& OG, const RxMem& M) {
  using namespace og;
  const long n = NVar, ntt = n * (n + 1) / 2;
  int4* step = M.i(M.L.IStep);
  real8* eh = M.r(M.L.EHist);
  real8* xh = M.r(M.L.XHist);
  real8* fh = M.r(M.L.FHist);
  const int4 old = OG.I[NHist];
  OG.I[NHist] = old + 1;
  // Shift the history by one place, oldest first (entry MaxHst + 1 may be
  // touched before the cap below; the arrays have room for it).
  for (int4 k = old; k >= 1; --k) {
    eh[k] = eh[k - 1];
    step[k] = step[k - 1];
    std::copy(xh + n * (k - 1), xh + n * k, xh + n * k);
    std::copy(fh + n * (k - 1), fh + n * k, fh + n * k);
  }
  eh[0] = Gr.E;
  step[0] = OG.I[IStpNo];
  std::copy(M.r(M.L.X), M.r(M.L.X) + n, xh);
  std::copy(M.r(M.L.Frc), M.r(M.L.Frc) + n, fh);
  // The cap comes after the shift, so with MaxHst 3 and three entries held, a fourth push fills
  // slot 3 and the count stays 3.
  OG.I[NHist] = std::min(OG.I[NHist], OG.I[MaxHst]);
  // Slot 1 now holds the previous point; on a match the Hessian is saved before FCVar may replace
  // it.
  if (step[1] == OG.I[IAnFC]) {
    std::copy(M.r(M.L.Hess), M.r(M.L.Hess) + ntt, M.r(M.L.HessSv));
    OG.I[IAnFSv] = OG.I[IAnFC];
  }
  if (step[1] != OG.I[IAnFSv]) OG.I[IAnFSv] = 0;
  if (Gr.IFlag != 0) std::copy(M.r(M.L.FCVar), M.r(M.L.FCVar) + ntt, M.r(M.L.Hess));
  OG.I[IAnFC] = Gr.IFlag == 4 ? OG.I[NHist] : 0;
  if (OG.I[NHist] == 1) return false;
  // f1 is the newest point's squared force, f2 the previous one's; with ETol 1e-7 an energy rise
  // of 1.5e-7 tests -1+1e-7 < -1+0.5e-7, false.
  const real8 f1 = sprod(NVar, fh, fh), f2 = sprod(NVar, fh + n, fh + n);
  const real8 et = OG.R[ETol];
  return (NNegEv != 0 && f2 < f1) || (NNegEv == 0 && eh[1] + et < eh[0] - et);
}

void cpcmen(int NVar, const RxMem& M, int NExtra, int NPer, int4 SameRow, int4 NPtDon) {
  real8 e = 0.0;
  fileio(2, -IRwEn, 1, &e, 42);
  // NPer 3, NVar 2 and NExtra 3 give rows of 9 columns.
  const long ncol = static_cast<long>(NPer) * NVar + NExtra;
  real8* tb = M.r(M.L.PathTb);
  long row = NPtDon;
  if (SameRow == 0) {
    row = NPtDon + 1;
    std::fill(tb + row * ncol, tb + (row + 1) * ncol, 0.0);
  }
  tb[row * ncol + 2] = e;
  std::printf(" %s\n", std::string(70, '-').c_str());
}

void cartdx(const int4* IAnZ, int NZ, const real8* BC, const int4* IB, const real8* U, int NPar, real8* DP, real8* CZ,
            int4* Map) {
  const long nc = 3L * NZ, np = NPar;
  std::fill(CZ, CZ + nc, 0.0);
  // CZ holds a copy of DP so DP can be overwritten in place; NPar must not exceed 3 NZ.
  std::copy(DP, DP + np, CZ);
  for (long j = 0; j < np; ++j) {
    real8 s = 0.0;
    for (long k = 0; k < np; ++k) s += U[k + np * j] * CZ[k];
    DP[j] = s;
  }
  std::fill(CZ, CZ + np, 0.0);
  int4 a = 0;
  // Dummy cards get 0 and are skipped below; other cards are numbered 1, 2, ... in card order.
  for (int i = 0; i < NZ; ++i) Map[i] = IAnZ[i] == -1 ? 0 : ++a;
  for (long j = 0; j < np; ++j)
    for (int m = 0; m < 4; ++m) {
      // Up to four cards per parameter, a 0 ending the list early; BC gives three components per
      // card.
      const int4 atom = IB[4 * j + m];
      if (atom == 0) break;
      const int4 r = Map[atom - 1];
      if (r == 0) continue;
      for (int s = 0; s < 3; ++s) CZ[3 * (r - 1) + s] += BC[12 * j + 3 * m + s] * DP[j];
    }
}

}  // namespace mrv
