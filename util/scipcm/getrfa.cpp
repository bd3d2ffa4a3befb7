#include "util/scipcm/getrfa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/filvec.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

constexpr int4 Blk = 1024;  // partners of a column formed at a time

inline wlen pk(wlen P, wlen Q) { return (P - 1) * (P - 2) / 2 + Q; }  // P > Q, from 1

constexpr wlen TB = 64;  // points of a tile of the normal-field matrix

// The tile of rows P0 .. P1 - 1 and columns Q0 .. Q0 + TB - 1 (Q0 <= P0) of
// the normal-field matrix, below the diagonal: A(p, q) = -n_q . (r_p -
// r_q) / r^3 and A(q, p) = n_p . (r_p - r_q) / r^3 for q < p.  1/r^3 is
// made once for both, kept in T (TB x TB) and turned over in T + TB^2, so
// that both halves are written along rows.
__attribute__((target_clones("avx512f", "avx2", "default"))) void dtile(
    wlen N, wlen P0, wlen P1, wlen Q0, const real8* __restrict X, const real8* __restrict Y,
    const real8* __restrict Z, const real8* __restrict NX, const real8* __restrict NY, const real8* __restrict NZ,
    real8* __restrict A, real8* __restrict T) {
  real8* __restrict tt = T + TB * TB;
  for (wlen p = P0; p < P1; ++p) {
    const wlen q1 = std::min(Q0 + TB, p);
    real8* __restrict tr = T + (p - P0) * TB;
    real8* __restrict ar = A + p * N;
    const real8 xp = X[p], yp = Y[p], zp = Z[p];
    for (wlen q = Q0; q < q1; ++q) {
      const real8 dx = xp - X[q], dy = yp - Y[q], dz = zp - Z[q];
      const real8 d2 = dx * dx + dy * dy + dz * dz;
      const real8 r3 = 1.0 / std::sqrt(d2 * d2 * d2);
      tr[q - Q0] = r3;
      ar[q] = -(NX[q] * dx + NY[q] * dy + NZ[q] * dz) * r3;
    }
  }
  const wlen qe = std::min(Q0 + TB, P1);
  for (wlen q = Q0; q < qe; ++q)
    for (wlen p = std::max(P0, q + 1); p < P1; ++p) tt[(q - Q0) * TB + (p - P0)] = T[(p - P0) * TB + (q - Q0)];
  for (wlen q = Q0; q < qe; ++q) {
    const real8* __restrict tr = tt + (q - Q0) * TB;
    real8* __restrict ar = A + q * N;
    const real8 xq = X[q], yq = Y[q], zq = Z[q];
    for (wlen p = std::max(P0, q + 1); p < P1; ++p) {
      const real8 dx = X[p] - xq, dy = Y[p] - yq, dz = Z[p] - zq;
      ar[p] = (NX[p] * dx + NY[p] * dy + NZ[p] * dz) * tr[p - P0];
    }
  }
}

}  // namespace

wlen lenrfa(int4 IMem, int4 N) {
  const wlen n = N;
  switch (IMem) {
    case 1:
      return n * (n - 1) / 2;
    case 2:
      return n * n;
    case 3:
      return 2 * n * n;
    default:
      return 0;
  }
}

void GetRFA(int4 IMem, int4 Iop, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf, const real8* Z,
            const real8* W, real8* A) {
  const wlen n = N;
  const real8 *x = XSrf, *y = XSrf + n, *z = XSrf + 2 * n;
  switch (IMem) {
    case 0:
      return;
    case 1:
      for (wlen p = 2; p <= n; ++p)
        for (wlen q = 1; q < p; ++q) {
          const real8 dx = x[p - 1] - x[q - 1], dy = y[p - 1] - y[q - 1], dz = z[p - 1] - z[q - 1];
          A[pk(p, q) - 1] = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
        }
      return;
    case 2:
    case 3:
      break;
    default:
      mrverr("Invalid IMem in GetRFA");
  }
  real8 bt[Blk];
  if (Iop == 1) {
    // In tiles of TB x TB points, each half of a tile written row by row
    // (A(p, q) along q, then A(q, p) along p): the matrix is written line
    // by line instead of a column at a time across its whole height, and
    // the two halves share the tile's 1/r^3.
    const real8 *nx = NrmSrf, *ny = NrmSrf + n, *nz = NrmSrf + 2 * n;
    std::vector<real8> t(2 * TB * TB);
    for (wlen p = 0; p < n; ++p) A[p * n + p] = 0.0;
    for (wlen p0 = 0; p0 < n; p0 += TB)
      for (wlen q0 = 0; q0 <= p0; q0 += TB) dtile(n, p0, std::min(n, p0 + TB), q0, x, y, z, nx, ny, nz, A, t.data());
  } else if (Iop == 2) {
    const wlen m = M;
    for (wlen p = 0; p < m; ++p) {
      A[p * m + p] = -(1.0 - W[p]) * Z[p];
      for (wlen q0 = 0; q0 < p; q0 += Blk) {
        const wlen nq = std::min<wlen>(Blk, p - q0);
        for (wlen k = 0; k < nq; ++k) {
          const wlen q = q0 + k;
          const real8 dx = x[p] - x[q], dy = y[p] - y[q], dz = z[p] - z[q];
          bt[k] = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        for (wlen k = 0; k < nq; ++k) {
          const wlen q = q0 + k;
          A[q * m + p] = W[q] * bt[k];
          A[p * m + q] = W[p] * bt[k];
        }
      }
    }
  }
}

void DoRFA(int4, int4 Iop, int4 IMem, int4 NSub, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf,
           const real8* Z, const real8* W, const real8* PFac, const int4* IMap, const int4* IFV, const int4* IFP,
           const int4* LDim, const bool* LAct, const int4* NDone, const int4* NNew, const real8* A, real8* V,
           wlen LenV) {
  if (NSub != 2) mrverr("Wrong number of subspaces in DoRFA");
  if (!LogArr(2, NSub, LAct)) return;
  wlen ioff[2];
  ioff[0] = 0;
  ioff[1] = ioff[0] + wlen(LDim[0]) * NNew[0];
  const wlen ntot = ioff[1] + wlen(LDim[1]) * NNew[1];
  if (LenV - ntot < 1) mrverr("Out of memory type 1 in DoRFA");
  for (int s = 0; s < 2; ++s)
    if (LAct[s] && NNew[s] > 0)
      fileio(2, -IFV[s], wlen(NNew[s]) * LDim[s], V + ioff[s], wlen(NDone[s]) * LDim[s]);
  const wlen nfree = LenV - 2 * ntot;
  if (nfree < 0) mrverr("Out of memory type 2 in DoRFA");
  const bool iopok = Iop >= 0 && Iop <= 3, memok = IMem >= 0 && IMem <= 3;
  if (!iopok || !memok) {
    std::printf(" Offending Iop = %s  IMem = %s\n", fmtI(Iop, 5).c_str(), fmtI(IMem, 5).c_str());
    mrverr(!iopok ? "Invalid Iop in DoRFA" : "Invalid Imem");
  }
  for (int s = 0; s < 2; ++s)
    if (LAct[s]) std::fill(V + ntot + ioff[s], V + ntot + ioff[s] + wlen(LDim[s]) * NNew[s], 0.0);
  // Whether subspace s multiplies by the transpose, and its PFac column.
  const bool trn[2] = {Iop == 3, Iop == 0 || Iop == 2 || Iop == 3};
  const int col[2] = {0, Iop == 1 || Iop == 3 ? 1 : 0};
  const wlen n = Iop == 2 ? M : (IMem >= 2 && Iop == 0 ? M : N);
  for (int s = 0; s < 2; ++s)
    if (LAct[s] && NNew[s] > 0 && LDim[s] != n)
      mrverr("DoRFA: vectors of subspace " + std::to_string(s + 1) + " have length " + std::to_string(LDim[s]) +
             ", the operation " + std::to_string(n) + ".");
  const wlen ld = N;
  const real8 *x = XSrf, *y = XSrf + ld, *z = XSrf + 2 * ld;
  if (IMem <= 1) {
    const real8 *nx = NrmSrf, *ny = NrmSrf + ld, *nz = NrmSrf + 2 * ld;
    for (wlen p = 1; p < n; ++p)
      for (wlen q = 0; q < p; ++q) {
        real8 tpq, tqp;  // T(P,Q) and T(Q,P)
        if (Iop == 2) {
          real8 g;
          if (IMem == 0) {
            const real8 dx = x[p] - x[q], dy = y[p] - y[q], dz = z[p] - z[q];
            g = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
          } else {
            g = A[pk(IMap[p], IMap[q]) - 1];
          }
          tpq = W[q] * g, tqp = W[p] * g;
        } else {
          const real8 dx = x[p] - x[q], dy = y[p] - y[q], dz = z[p] - z[q];
          real8 t;
          if (IMem == 0) {
            const real8 d2 = dx * dx + dy * dy + dz * dz;
            t = 1.0 / (d2 * std::sqrt(d2));
          } else {
            const real8 g = A[pk(p + 1, q + 1) - 1];
            t = g * g * g;
          }
          tpq = (nx[p] * dx + ny[p] * dy + nz[p] * dz) * t;
          tqp = -(nx[q] * dx + ny[q] * dy + nz[q] * dz) * t;
        }
        for (int s = 0; s < 2; ++s) {
          if (!LAct[s]) continue;
          const real8 a = trn[s] ? tqp : tpq, b = trn[s] ? tpq : tqp;
          for (int4 k = 0; k < NNew[s]; ++k) {
            const real8* v = V + ioff[s] + k * n;
            real8* u = V + ntot + ioff[s] + k * n;
            u[p] += a * v[q];
            u[q] += b * v[p];
          }
        }
      }
    for (int s = 0; s < 2; ++s) {
      if (!LAct[s]) continue;
      const real8* pf = PFac + col[s] * ld;
      for (int4 k = 0; k < NNew[s]; ++k) {
        const real8* v = V + ioff[s] + k * n;
        real8* u = V + ntot + ioff[s] + k * n;
        for (wlen a = 0; a < n; ++a)
          u[a] = Iop == 2 ? -pf[a] * (u[a] + (W[a] - 1.0) * Z[a] * v[a]) : -pf[a] * u[a];
      }
    }
  } else {
    // One new vector in each subspace, one with A and one with its
    // transpose: both products in one pass over A.
    const bool both = LAct[0] && LAct[1] && NNew[0] == 1 && NNew[1] == 1 && trn[0] != trn[1];
    if (both) {
      const int sa = trn[0] ? 1 : 0, st = 1 - sa;
      matmp12(static_cast<int4>(n), A, V + ioff[sa], V + ntot + ioff[sa], V + ioff[st], V + ntot + ioff[st]);
    }
    for (int s = 0; s < 2; ++s) {
      if (!LAct[s] || NNew[s] == 0) continue;
      const real8* v = V + ioff[s];
      real8* u = V + ntot + ioff[s];
      if (!both && trn[s])
        matmp1(static_cast<int4>(n), NNew[s], A, v, u);
      else if (!both)
        matmp2(static_cast<int4>(n), NNew[s], A, v, u);
      const real8* pf = PFac + col[s] * ld;
      for (int4 k = 0; k < NNew[s]; ++k)
        for (wlen a = 0; a < n; ++a) u[k * n + a] *= -pf[a];
    }
  }
  for (int s = 0; s < 2; ++s) {
    if (!LAct[s]) continue;
    const wlen pos = wlen(NDone[s]) * LDim[s], len = wlen(LDim[s]) * NNew[s];
    fixfil(IFP[s], pos, len, V + 2 * ntot, nfree);
    if (len > 0) fileio(1, -IFP[s], len, V + ntot + ioff[s], pos);
  }
}

bool LogArr(int4 Iop, int4 N, const bool* L) {
  if (Iop == 1) {
    for (int4 i = 0; i < N; ++i)
      if (!L[i]) return false;
    return true;
  }
  if (Iop == 2) {
    for (int4 i = 0; i < N; ++i)
      if (L[i]) return true;
    return false;
  }
  mrverr("Invalid Iop for LogArr");
}

void UnitVc(int4 LDA, int4 IOff, int4 Count, const real8* G, real8* UX, real8* UY, real8* UZ, real8* RInv) {
  const wlen ld = LDA;
  for (int4 i = 0; i < Count; ++i) {
    const wlen r = IOff + i;
    const real8 x = G[r], y = G[ld + r], z = G[2 * ld + r];
    RInv[i] = 1.0 / std::sqrt(x * x + y * y + z * z);
    UX[i] = x * RInv[i], UY[i] = y * RInv[i], UZ[i] = z * RInv[i];
  }
}

}  // namespace mrv
