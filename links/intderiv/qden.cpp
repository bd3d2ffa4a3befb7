// The quartet block of the effective two-particle density (QDen): one
// element per component quartet of the reordered quartet, in the canonical
// order that the assembly reads.
#include <cmath>

#include "canloop.h"
#include "intderiv.h"
#include "morvane/basis.h"
#include "util/base/errend.h"

namespace mrv {

namespace {

// The GVB bracket of functions i, j, k, l (1-based; ij ... the positions
// of their pairs in the triangles, d the closed-shell density from 1): the
// closed shells, the closed with the open shells (occupations f), the open
// shells among themselves (couplings a, b).
real8 qdgvb(const QDenIn& In, const real8* d, long i, long j, long k, long l, long ij, long kl, long ik, long jl,
            long il, long jk) {
  const real8 g0 = 4.0 * d[ij] * d[kl] - d[ik] * d[jl] - d[jk] * d[il];
  const long n6 = In.IPr;
  const real8* c = In.CGVB;
  const long nb = In.NB6;
  auto cc = [&](long m, int p) { return c[(m - 1) + nb * p]; };
  real8 g1 = 0.0;
  for (int p = 0; p < In.NOpen; ++p) {
    const real8 ci = cc(i, p), cj = cc(j, p), ck = cc(k, p), cl = cc(l, p);
    g1 += In.FOpen[p] * (4.0 * (d[kl] * ci * cj + d[ij] * ck * cl) - d[ik] * cj * cl - d[il] * cj * ck -
                         d[jl] * ci * ck - d[jk] * ci * cl);
  }
  real8 g2 = 0.0;
  for (int p = 0; p < In.NOpen; ++p)
    for (int q = 0; q < In.NOpen; ++q)
      g2 += 2.0 * In.AOpen[p + n6 * q] * cc(i, p) * cc(j, p) * cc(k, q) * cc(l, q) +
            In.BOpen[p + n6 * q] * cc(i, p) * cc(j, q) * (cc(k, p) * cc(l, q) + cc(k, q) * cc(l, p));
  return g0 + g1 + g2;
}

// The closed-shell block (ISCF 0, written afresh, no frozen functions)
// from small square blocks of the two densities gathered first: for each
// of the six shell pairs of the quartet (12, 34, 13, 24, 14, 23) the
// elements of its components, D1 and D3 side by side.  The canonical walk
// then reads them by component, the last slot's innermost and contiguous,
// instead of forming six triangle positions and reading the packed
// triangles at them per element.  The same values as canloop's walk, in
// the same order; Limit words 11-13 are left as canloop leaves them.
void qdgath(RysCom& R, const int (&S)[4], const real8* d1, const real8* d3, real8 x4, real8* DQ) {
  int* lim = R.Limit.data();
  static constexpr int SPOrd[4] = {0, 1, 2, 3};
  // The basis functions (1-based) of each slot's components, by component
  // number less the slot's first.
  constexpr int NC = 10;
  long fn[4][NC];
  int c0[4], nc[4];
  for (int s = 0; s < 4; ++s) {
    const int* o = R.SPMrg[s] ? SPOrd : R.Order.data();
    const long f0 = B.AOS(MaxShl + S[s]) - 1;
    c0[s] = lim[5 + s];
    nc[s] = lim[9 + s] - lim[5 + s] + 1;
    for (int c = 0; c < nc[s]; ++c) fn[s][c] = f0 + o[c0[s] + c - 1] + 1;
  }
  // G[p][a][b][0] D1 and [1] D3 of pair p's functions a, b.
  static constexpr int PA[6] = {0, 2, 0, 1, 0, 1}, PB[6] = {1, 3, 2, 3, 3, 2};
  real8 G[6][NC][NC][2];
  for (int p = 0; p < 6; ++p) {
    const int a = PA[p], b = PB[p];
    for (int u = 0; u < nc[a]; ++u)
      for (int v = 0; v < nc[b]; ++v) {
        const long t = tri(fn[a][u], fn[b][v]);
        G[p][u][v][0] = d1[t];
        G[p][u][v][1] = d3[t];
      }
  }
  const int last4 = R.Order[68 + R.Max[3] - 1];
  long n = 0;
  for (int ic = lim[5]; ic <= lim[9]; ++ic) {
    if (lim[0] == 0) lim[10] = ic;
    if (lim[4] == 0) lim[11] = ic;
    const int u = ic - c0[0];
    const long i = fn[0][u];
    for (int jc = lim[6]; jc <= lim[10]; ++jc) {
      const int v = jc - c0[1];
      const long j = fn[1][v];
      const real8 a12 = G[0][u][v][0], c12 = G[0][u][v][1];
      const real8 fij = i != j ? 1.0 : 0.5;
      for (int kc = lim[7]; kc <= lim[11]; ++kc) {
        lim[12] = last4;
        if (lim[3] == 0) lim[12] = kc;
        if (lim[4] == 0 && kc == ic) lim[12] = jc;
        const int w = kc - c0[2];
        const long k = fn[2][w];
        const real8 a13 = G[2][u][w][0], c13 = G[2][u][w][1], a23 = G[5][v][w][0], c23 = G[5][v][w][1];
        const real8(*g34)[2] = G[1][w];
        const real8(*g24)[2] = G[3][v];
        const real8(*g14)[2] = G[4][u];
        const int l0 = lim[8] - c0[3], l1 = lim[12] - c0[3];
        for (int x = l0; x <= l1; ++x, ++n) {
          const long l = fn[3][x];
          real8 f = fij;
          if (k != l) f *= 2.0;
          if (!((i == k && j == l) || (i == l && j == k))) f *= 2.0;
          DQ[n] = f * (a12 * g34[x][1] + c12 * g34[x][0] -
                       x4 * (a13 * g24[x][1] + c13 * g24[x][0] + a23 * g14[x][1] + c23 * g14[x][0]));
        }
      }
    }
  }
}

}  // namespace

void QDen(RysCom& R, const int (&S)[4], const QDenIn& In, real8* DQ) {
  const real8 *d1 = In.D1 - 1, *d2 = In.D2 - 1, *d3 = In.D3 - 1, *d4 = In.D4 - 1;
  const int isc = In.ISCF;
  if (isc != 0 && isc != 1 && isc != 2 && isc != 4) lnk1e(0);
  const real8 x4 = 0.25 * In.XFac, x2 = 0.5 * In.XFac;
  const int atI = B.JAn(S[0]), atK = B.JAn(S[2]);
  const real8 z1 = In.AtmChg ? In.AtmChg[atI - 1] : 0.0, z3 = In.AtmChg ? In.AtmChg[atK - 1] : 0.0;
  const int4* fl = In.IFnFlg;
  // The usual case, a closed or open shell written afresh with no frozen
  // functions, in a loop of its own: the tests of the general one per
  // element took a third of the block's time.
  if (fl == nullptr && In.IDenTy == 1 && isc == 0 && In.Gather) {
    qdgath(R, S, d1, d3, x4, DQ);
    return;
  }
  if (fl == nullptr && In.IDenTy == 1 && isc == 0) {
    canloop(R, S, [&](long, long, long, long, long ij, long kl, long ik, long jk, long jl, long il, real8 f, long n) {
      DQ[n] = f * (d1[ij] * d3[kl] + d3[ij] * d1[kl] -
                   x4 * (d1[ik] * d3[jl] + d3[ik] * d1[jl] + d1[jk] * d3[il] + d3[jk] * d1[il]));
    });
    return;
  }
  if (fl == nullptr && In.IDenTy == 1 && isc == 1) {
    canloop(R, S, [&](long, long, long, long, long ij, long kl, long ik, long jk, long jl, long il, real8 f, long n) {
      DQ[n] = f * ((d1[ij] + d2[ij]) * (d3[kl] + d4[kl]) + (d3[ij] + d4[ij]) * (d1[kl] + d2[kl]) -
                   x2 * (d1[ik] * d3[jl] + d3[ik] * d1[jl] + d1[jk] * d3[il] + d3[jk] * d1[il] + d2[ik] * d4[jl] +
                         d4[ik] * d2[jl] + d2[jk] * d4[il] + d4[jk] * d2[il]));
    });
    return;
  }
  canloop(R, S,
          [&](long i, long j, long k, long l, long ij, long kl, long ik, long jk, long jl, long il, real8 f, long n) {
            real8 v;
            if (isc == 0) {
              v = d1[ij] * d3[kl] + d3[ij] * d1[kl] -
                  x4 * (d1[ik] * d3[jl] + d3[ik] * d1[jl] + d1[jk] * d3[il] + d3[jk] * d1[il]);
            } else if (isc == 1) {
              v = (d1[ij] + d2[ij]) * (d3[kl] + d4[kl]) + (d3[ij] + d4[ij]) * (d1[kl] + d2[kl]) -
                  x2 * (d1[ik] * d3[jl] + d3[ik] * d1[jl] + d1[jk] * d3[il] + d3[jk] * d1[il] + d2[ik] * d4[jl] +
                        d4[ik] * d2[jl] + d2[jk] * d4[il] + d4[jk] * d2[il]);
            } else if (isc == 4) {
              v = qdgvb(In, d1, i, j, k, l, ij, kl, ik, jl, il, jk);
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
          });
}

void efillz(RysCom& R, const int (&S)[4], const QDenIn& In, const QDxIn& Dx, int NC, int LenD, real8* DQ) {
  QDenIn d = In;
  d.D3 = In.D1;
  d.D4 = In.D2;
  d.IDenTy = 1;
  for (int c = 0; c < NC; ++c) {
    d.D1 = Dx.DA + c * Dx.Len;
    d.D2 = Dx.DB ? Dx.DB + c * Dx.Len : d.D1;
    QDen(R, S, d, DQ + static_cast<long>(c) * LenD);
  }
}

void efcis1(RysCom& R, const int (&S)[4], const QCisIn& In, real8* DQ) {
  const long nb = In.NB6;
  const real8 *ta = In.TA, *tb = In.TB;
  // T(p, q) of a spin, p and q 1-based.
  auto at = [nb](const real8* T, long p, long q) { return T[(q - 1) * nb + (p - 1)]; };
  auto st = [&](long p, long q) { return 0.5 * (at(ta, p, q) + at(ta, q, p) + at(tb, p, q) + at(tb, q, p)); };
  auto ex = [&](const real8* T, long i, long j, long k, long l) {
    return at(T, i, l) * at(T, j, k) + at(T, l, i) * at(T, k, j) + at(T, i, k) * at(T, j, l) + at(T, k, i) * at(T, l, j);
  };
  const real8 x4 = 0.25 * In.XFac;
  canloop(R, S, [&](long i, long j, long k, long l, long, long, long, long, long, long, real8 f, long n) {
    DQ[n] = f * (st(i, j) * st(k, l) - x4 * (ex(ta, i, j, k, l) + ex(tb, i, j, k, l)));
  });
}

}  // namespace mrv
