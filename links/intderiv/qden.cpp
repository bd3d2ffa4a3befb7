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
