// The quartet block of the effective two-particle density (QDen): one
// element per component quartet of the reordered quartet, in the canonical
// order that the assembly reads.
#include <cmath>

#include "intderiv.h"
#include "morvane/basis.h"
#include "util/base/errend.h"

namespace mrv {

namespace {

inline long tri(long p, long q) { return p >= q ? p * (p - 1) / 2 + q : q * (q - 1) / 2 + p; }

}  // namespace

void QDen(RysCom& R, const int (&S)[4], const QDenIn& In, real8* DQ) {
  int* lim = R.Limit.data();
  // First function - 1 of each shell (Cartesian numbering) and the offset
  // of each component within its shell.
  int f0[4];
  for (int s = 0; s < 4; ++s) f0[s] = B.AOS(MaxShl + S[s]) - 1;
  const int* ord = R.Order.data();
  const real8 *d1 = In.D1 - 1, *d2 = In.D2 - 1, *d3 = In.D3 - 1, *d4 = In.D4 - 1;
  const int isc = In.ISCF;
  if (isc != 0 && isc != 1 && isc != 2) lnk1e(0);
  const real8 x4 = 0.25 * In.XFac, x2 = 0.5 * In.XFac;
  const int atI = B.JAn(S[0]), atK = B.JAn(S[2]);
  const real8 z1 = In.AtmChg ? In.AtmChg[atI - 1] : 0.0, z3 = In.AtmChg ? In.AtmChg[atK - 1] : 0.0;
  const int4* fl = In.IFnFlg;
  long n = 0;
  for (int ic = lim[5]; ic <= lim[9]; ++ic) {
    if (lim[0] == 0) lim[10] = ic;
    if (lim[4] == 0) lim[11] = ic;
    const long i = f0[0] + ord[ic - 1] + 1;
    for (int jc = lim[6]; jc <= lim[10]; ++jc) {
      const long j = f0[1] + ord[jc - 1] + 1, ij = tri(i, j);
      for (int kc = lim[7]; kc <= lim[11]; ++kc) {
        lim[12] = ord[68 + R.Max[3] - 1];
        if (lim[3] == 0) lim[12] = kc;
        if (lim[4] == 0 && kc == ic) lim[12] = jc;
        const long k = f0[2] + ord[kc - 1] + 1, ik = tri(i, k), jk = tri(j, k);
        for (int lc = lim[8]; lc <= lim[12]; ++lc, ++n) {
          const long l = f0[3] + ord[lc - 1] + 1, kl = tri(k, l), jl = tri(j, l), il = tri(i, l);
          // Degeneracy: 0.5, doubled for i != j, k != l and ij != kl.
          real8 f = 0.5;
          if (i != j) f *= 2.0;
          if (k != l) f *= 2.0;
          if (ij != kl) f *= 2.0;
          real8 v;
          if (isc == 0) {
            v = d1[ij] * d3[kl] + d3[ij] * d1[kl] -
                x4 * (d1[ik] * d3[jl] + d3[ik] * d1[jl] + d1[jk] * d3[il] + d3[jk] * d1[il]);
          } else if (isc == 1) {
            v = (d1[ij] + d2[ij]) * (d3[kl] + d4[kl]) + (d3[ij] + d4[ij]) * (d1[kl] + d2[kl]) -
                x2 * (d1[ik] * d3[jl] + d3[ik] * d1[jl] + d1[jk] * d3[il] + d3[jk] * d1[il] + d2[ik] * d4[jl] +
                      d4[ik] * d2[jl] + d2[jk] * d4[il] + d4[jk] * d2[il]);
          } else {
            // The imaginary part A is antisymmetric, stored by its lower
            // triangle: A(p, q) = D2(p, q) for p >= q, -D2(q, p) otherwise.
            auto a = [&](long p, long q) { return p >= q ? d2[tri(p, q)] : -d2[tri(p, q)]; };
            v = d1[ij] * d1[kl] - x4 * (d1[ik] * d1[jl] + d1[il] * d1[jk] - a(k, i) * a(j, l) - a(k, j) * a(i, l));
          }
          v *= f;
          if (fl != nullptr) {
            const bool two = isc == 1;
            if ((fl[i - 1] & 1) && (fl[j - 1] & 1)) v -= f * z1 * (d1[kl] + (two ? d2[kl] : 0.0));
            if ((fl[k - 1] & 1) && (fl[l - 1] & 1)) v -= f * z3 * (d1[ij] + (two ? d2[ij] : 0.0));
          }
          switch (In.IDenTy) {
            case 1:
              DQ[n] = v;
              break;
            case 3:
            case 5:
              DQ[n] += v;
              break;
            case -1:
              DQ[n] = f * DQ[n] + v;
              break;
            default:
              break;
          }
        }
      }
    }
  }
}

}  // namespace mrv
