// The 1-D factors of the one-electron derivative terms (d1e.cpp for the
// first derivatives, d1e2.cpp for the second) of one primitive pair: the
// kinetic factors from the overlap factors, and the attraction factors of
// one Rys root.
#pragma once

#include <string>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "util/basis/basisset.h"
#include "util/ints/cmpnrm.h"
#include "util/ints/rpolx.h"

namespace mrv {

// Element (p, q) (1-based) of the packed lower triangle P.
inline double pktri(const real8* P, long p, long q) {
  return p >= q ? P[p * (p - 1) / 2 + q - 1] : P[q * (q - 1) / 2 + p - 1];
}

// A shell pair (I, J) of /B/: the types, components, atoms (0-based) and
// centres, and A - B.  A g shell ends the link with the message of the
// steps that cannot take g functions (nogshl), naming the routine Who.
struct D1Pair {
  int la = 0, lb = 0, aI = 0, aJ = 0;
  const Cmp* ca = nullptr;
  const Cmp* cb = nullptr;
  double A[3] = {}, B[3] = {}, ab[3] = {}, ab2 = 0.0;
};
inline D1Pair d1pair(int I, int J, const char* Who) {
  D1Pair r;
  r.la = B.ShellT(I), r.lb = B.ShellT(J);
  if (r.la > 3 || r.lb > 3) nogshl(std::string("The one-electron derivative integrals (") + Who + ")");
  r.ca = &cmps(r.la), r.cb = &cmps(r.lb);
  r.aI = B.JAn(I) - 1, r.aJ = B.JAn(J) - 1;
  const double a[3] = {B.ShellX(I), B.ShellY(I), B.ShellZ(I)}, b[3] = {B.ShellX(J), B.ShellY(J), B.ShellZ(J)};
  for (int k = 0; k < 3; ++k) {
    r.A[k] = a[k], r.B[k] = b[k], r.ab[k] = a[k] - b[k];
    r.ab2 += r.ab[k] * r.ab[k];
  }
  return r;
}

// K(i, j) = <i| -1/2 d2/dx2 |j> for i <= IMax, j <= JMax from the overlap
// factors O (O(i, j) for j up to JMax + 2; leading dimension LD), Be the
// exponent of the second function.
inline void kin1d(int IMax, int JMax, double Be, const double* O, double* K, int LD) {
  for (int i = 0; i <= IMax; ++i)
    for (int j = 0; j <= JMax; ++j)
      K[i * LD + j] = -0.5 * ((j >= 2 ? j * (j - 1) * O[i * LD + j - 2] : 0.0) -
                              2.0 * Be * (2 * j + 1) * O[i * LD + j] + 4.0 * Be * Be * O[i * LD + j + 2]);
}

// The attraction factors of direction k of one Rys root: I(i, j) for
// i <= IMax, j <= JMax < 8, i + j <= NMax < 16, from the
// recurrence in the powers of the first centre (C00 = PA - u PC,
// B00 = (1 - u) / 2p, the first factor G0) and the transfer to the
// second (AB = A - B).  I(i, j) at I[i * LD + j].
inline void ryfac1d(int IMax, int JMax, int NMax, double C00, double B00, double G0, double AB, double* I, int LD) {
  double g[16], h[16][8] = {};
  g[0] = G0;
  if (NMax > 0) g[1] = C00 * g[0];
  for (int n = 1; n < NMax; ++n) g[n + 1] = C00 * g[n] + n * B00 * g[n - 1];
  for (int n = 0; n <= NMax; ++n) h[n][0] = g[n];
  for (int j = 1; j <= JMax; ++j)
    for (int i = 0; i <= NMax - j; ++i) h[i][j] = h[i + 1][j - 1] + AB * h[i][j - 1];
  for (int i = 0; i <= IMax; ++i)
    for (int j = 0; j <= JMax && i + j <= NMax; ++j) I[i * LD + j] = h[i][j];
}

// The attraction factors of every Rys root of a primitive pair of
// exponent sum p (centre Pp, Pp - A = PA, A - B = AB, first factor Pre)
// and a nucleus at Cc: for root r and direction k, I(i, j) as ryfac1d
// gives it, at I[((r * 3 + k) * LD + i) * LD + j] (the prefactor and
// weight on the z factor).  Returns the number of roots, NMax / 2 + 1.
inline int ryfacs(int IMax, int JMax, int NMax, double p, double Pre, const double* Pp, const double* PA,
                  const double* AB, const double* Cc, double* I, int LD) {
  const int nr = NMax / 2 + 1;
  double pc[3], t2 = 0.0;
  for (int k = 0; k < 3; ++k) pc[k] = Pp[k] - Cc[k], t2 += pc[k] * pc[k];
  double u[RysMax], wr[RysMax];
  rpolx(nr, p * t2, u, wr);
  for (int r = 0; r < nr; ++r)
    for (int k = 0; k < 3; ++k)
      ryfac1d(IMax, JMax, NMax, PA[k] - u[r] * pc[k], (1.0 - u[r]) / (2.0 * p), k == 2 ? Pre * wr[r] : 1.0, AB[k],
              I + (r * 3 + k) * LD * LD, LD);
  return nr;
}

}  // namespace mrv
