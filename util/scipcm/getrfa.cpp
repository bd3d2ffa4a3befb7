#include "util/scipcm/getrfa.h"

#include <immintrin.h>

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

// The inverse distances of point P to the points Q0 .. Q0 + NQ - 1 (all
// below P): G(q) = 1 / r_Pq.
__attribute__((target_clones("avx2", "default"))) void ginvsq(wlen P, wlen Q0, wlen NQ, const real8* __restrict X,
                                                             const real8* __restrict Y, const real8* __restrict Z,
                                                             real8* __restrict G) {
  const real8 xp = X[P], yp = Y[P], zp = Z[P];
  for (wlen k = 0; k < NQ; ++k) {
    const wlen q = Q0 + k;
    const real8 dx = xp - X[q], dy = yp - Y[q], dz = zp - Z[q];
    G[k] = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
  }
}

// The same with AVX-512: the processor's reciprocal square root (14 bits)
// and two Newton steps y <- y (3/2 - r^2 y^2 / 2), which leave 1/r within
// a few units in its last place, in a tenth of the time of a square root
// and a division; the last NQ mod 8 as above.
__attribute__((target("avx512f"))) void ginv512(wlen P, wlen Q0, wlen NQ, const real8* __restrict X,
                                                const real8* __restrict Y, const real8* __restrict Z,
                                                real8* __restrict G) {
  const __m512d xp = _mm512_set1_pd(X[P]), yp = _mm512_set1_pd(Y[P]), zp = _mm512_set1_pd(Z[P]);
  const __m512d half = _mm512_set1_pd(0.5), three2 = _mm512_set1_pd(1.5);
  wlen k = 0;
  for (; k + 8 <= NQ; k += 8) {
    const wlen q = Q0 + k;
    const __m512d dx = _mm512_sub_pd(xp, _mm512_loadu_pd(X + q)), dy = _mm512_sub_pd(yp, _mm512_loadu_pd(Y + q)),
                  dz = _mm512_sub_pd(zp, _mm512_loadu_pd(Z + q));
    const __m512d r2 = _mm512_fmadd_pd(dz, dz, _mm512_fmadd_pd(dy, dy, _mm512_mul_pd(dx, dx)));
    const __m512d h = _mm512_mul_pd(half, r2);
    __m512d y = _mm512_maskz_rsqrt14_pd(0xff, r2);
    y = _mm512_mul_pd(y, _mm512_fnmadd_pd(h, _mm512_mul_pd(y, y), three2));
    y = _mm512_mul_pd(y, _mm512_fnmadd_pd(h, _mm512_mul_pd(y, y), three2));
    _mm512_storeu_pd(G + k, y);
  }
  if (k < NQ) ginvsq(P, Q0 + k, NQ - k, X, Y, Z, G + k);
}

void ginv(wlen P, wlen Q0, wlen NQ, const real8* X, const real8* Y, const real8* Z, real8* G) {
  static const bool a512 = __builtin_cpu_supports("avx512f");
  if (a512)
    ginv512(P, Q0, NQ, X, Y, Z, G);
  else
    ginvsq(P, Q0, NQ, X, Y, Z, G);
}

// The couplings of a point p (at X, with normal N) and a partner q below
// it from their inverse distance G: TPQ = D(p, q) = n_p . (r_p - r_q) /
// r^3 and TQP = D(q, p) = -n_q . (r_p - r_q) / r^3.
[[gnu::always_inline]] inline void cpl(const real8* Xp, const real8* Np, real8 XQ, real8 YQ, real8 ZQ, real8 NXQ,
                                       real8 NYQ, real8 NZQ, real8 G, real8& TPQ, real8& TQP) {
  const real8 dx = Xp[0] - XQ, dy = Xp[1] - YQ, dz = Xp[2] - ZQ;
  const real8 t = G * G * G;
  TPQ = (Np[0] * dx + Np[1] * dy + Np[2] * dz) * t;
  TQP = -(NXQ * dx + NYQ * dy + NZQ * dz) * t;
}

inline real8 sum8(const real8* A) { return ((A[0] + A[1]) + (A[2] + A[3])) + ((A[4] + A[5]) + (A[6] + A[7])); }

// The couplings of point P with the points Q0 .. Q0 + NQ - 1 below it,
// TPQ(k) = D(P, q) = n_P . (r_P - r_q) / r^3 and TQP(k) = D(q, P) =
// -n_q . (r_P - r_q) / r^3, from their inverse distances G.
__attribute__((target_clones("avx512f", "avx2", "default"))) void dpair(
    wlen P, wlen Q0, wlen NQ, const real8* __restrict X, const real8* __restrict Y, const real8* __restrict Z,
    const real8* __restrict NX, const real8* __restrict NY, const real8* __restrict NZ, const real8* __restrict G,
    real8* __restrict TPQ, real8* __restrict TQP) {
  const real8 xp[3] = {X[P], Y[P], Z[P]}, np[3] = {NX[P], NY[P], NZ[P]};
  for (wlen k = 0; k < NQ; ++k) {
    const wlen q = Q0 + k;
    cpl(xp, np, X[q], Y[q], Z[q], NX[q], NY[q], NZ[q], G[k], TPQ[k], TQP[k]);
  }
}

// One block of a row of a product U = T V over the pairs (P, q): U(P) +=
// sum_k A(k) V(q) and U(q) += B(k) V(P), q = Q0 + k; eight sums side by
// side for the vector units.
__attribute__((target_clones("avx512f", "avx2", "default"))) void prow(wlen P, wlen Q0, wlen NQ,
                                                                      const real8* __restrict A,
                                                                      const real8* __restrict B,
                                                                      const real8* __restrict V,
                                                                      real8* __restrict U) {
  const real8 vp = V[P];
  const real8* __restrict v = V + Q0;
  real8* __restrict u = U + Q0;
  real8 acc[8] = {};
  wlen k = 0;
  for (; k + 8 <= NQ; k += 8)
    for (int j = 0; j < 8; ++j) {
      acc[j] += A[k + j] * v[k + j];
      u[k + j] += B[k + j] * vp;
    }
  real8 s = sum8(acc);
  for (; k < NQ; ++k) {
    s += A[k] * v[k];
    u[k] += B[k] * vp;
  }
  U[P] += s;
}

// The two products of one pass with one vector each, U1 = D V1 and U2 =
// D^T V2, over the pairs of point P with Q0 .. Q0 + NQ - 1 below it, from
// their inverse distances G: the couplings made once for both, eight sums
// of each side by side, and the inverse distances (from memory, the rest
// from the cache) fetched ahead of their use.
__attribute__((target_clones("avx512f", "avx2", "default"))) void dboth(
    wlen P, wlen Q0, wlen NQ, const real8* __restrict X, const real8* __restrict Y, const real8* __restrict Z,
    const real8* __restrict NX, const real8* __restrict NY, const real8* __restrict NZ, const real8* __restrict G,
    const real8* __restrict V1, real8* __restrict U1, const real8* __restrict V2, real8* __restrict U2) {
  const real8 xp[3] = {X[P], Y[P], Z[P]}, np[3] = {NX[P], NY[P], NZ[P]}, v1p = V1[P], v2p = V2[P];
  real8 a1[8] = {}, a2[8] = {};
  auto pair = [&](wlen k, real8& s1, real8& s2) {
    const wlen q = Q0 + k;
    real8 tpq, tqp;
    cpl(xp, np, X[q], Y[q], Z[q], NX[q], NY[q], NZ[q], G[k], tpq, tqp);
    s1 += tpq * V1[q];
    U1[q] += tqp * v1p;
    s2 += tqp * V2[q];
    U2[q] += tpq * v2p;
  };
  wlen k = 0;
  for (; k + 8 <= NQ; k += 8) {
    __builtin_prefetch(G + k + 128);
    for (int j = 0; j < 8; ++j) pair(k + j, a1[j], a2[j]);
  }
  real8 s1 = sum8(a1), s2 = sum8(a2);
  for (; k < NQ; ++k) pair(k, s1, s2);
  U1[P] += s1;
  U2[P] += s2;
}

// The same for the two points P and P + 1 over the partners Q0 .. Q0 + NQ
// - 1 below both (their inverse distances G and H): each partner's data
// read once for both rows.
__attribute__((target_clones("avx512f", "avx2", "default"))) void dboth2(
    wlen P, wlen Q0, wlen NQ, const real8* __restrict X, const real8* __restrict Y, const real8* __restrict Z,
    const real8* __restrict NX, const real8* __restrict NY, const real8* __restrict NZ, const real8* __restrict G,
    const real8* __restrict H, const real8* __restrict V1, real8* __restrict U1, const real8* __restrict V2,
    real8* __restrict U2) {
  const wlen R = P + 1;
  const real8 xp[3] = {X[P], Y[P], Z[P]}, np[3] = {NX[P], NY[P], NZ[P]}, v1p = V1[P], v2p = V2[P];
  const real8 xr[3] = {X[R], Y[R], Z[R]}, nr[3] = {NX[R], NY[R], NZ[R]}, v1r = V1[R], v2r = V2[R];
  real8 a1[8] = {}, a2[8] = {}, b1[8] = {}, b2[8] = {};
  auto pair = [&](wlen k, real8& s1, real8& s2, real8& r1, real8& r2) {
    const wlen q = Q0 + k;
    const real8 xq = X[q], yq = Y[q], zq = Z[q], nxq = NX[q], nyq = NY[q], nzq = NZ[q], v1q = V1[q], v2q = V2[q];
    real8 tpq, tqp, trq, tqr;
    cpl(xp, np, xq, yq, zq, nxq, nyq, nzq, G[k], tpq, tqp);
    cpl(xr, nr, xq, yq, zq, nxq, nyq, nzq, H[k], trq, tqr);
    s1 += tpq * v1q;
    s2 += tqp * v2q;
    r1 += trq * v1q;
    r2 += tqr * v2q;
    U1[q] += tqp * v1p + tqr * v1r;
    U2[q] += tpq * v2p + trq * v2r;
  };
  wlen k = 0;
  for (; k + 8 <= NQ; k += 8) {
    __builtin_prefetch(G + k + 128);
    __builtin_prefetch(H + k + 128);
    for (int j = 0; j < 8; ++j) pair(k + j, a1[j], a2[j], b1[j], b2[j]);
  }
  real8 s1 = sum8(a1), s2 = sum8(a2), r1 = sum8(b1), r2 = sum8(b2);
  for (; k < NQ; ++k) pair(k, s1, s2, r1, r2);
  U1[P] += s1;
  U2[P] += s2;
  U1[R] += r1;
  U2[R] += r2;
}

void GetRFA(int4 IMem, int4 Iop, int4 N, int4 M, const real8* XSrf, const real8* NrmSrf, const real8* Z,
            const real8* W, real8* A) {
  const wlen n = N;
  const real8 *x = XSrf, *y = XSrf + n, *z = XSrf + 2 * n;
  switch (IMem) {
    case 0:
      return;
    case 1:
      for (wlen p = 1; p < n; ++p) ginv(p, 0, p, x, y, z, A + pk(p + 1, 1) - 1);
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
  if (IMem <= 1 && Iop != 2) {
    // Row by row over the pairs below the diagonal, in blocks of partners:
    // the couplings of a block (from the stored inverse distances, or
    // made here) and then each vector's sums.
    const real8 *nx = NrmSrf, *ny = NrmSrf + ld, *nz = NrmSrf + 2 * ld;
    constexpr wlen Chunk = 512;
    // One new vector in each subspace, one with D and one with its
    // transpose (sa the one with D): both products in one pass.
    const bool both = LAct[0] && LAct[1] && NNew[0] == 1 && NNew[1] == 1 && trn[0] != trn[1];
    const int sa = trn[0] ? 1 : 0;
    std::vector<real8> buf(4 * Chunk);
    real8 *g = buf.data(), *tpq = g + 2 * Chunk, *tqp = tpq + Chunk;
    // The inverse distances of row P from partner Q0 on (two rows: Chunk
    // words each in g).
    auto row = [&](wlen P, wlen Q0, wlen NQ, int R) -> const real8* {
      if (IMem != 0) return A + pk(P + 1, Q0 + 1) - 1;
      real8* w = g + R * Chunk;
      ginv(P, Q0, NQ, x, y, z, w);
      return w;
    };
    const real8 *v1 = V + ioff[sa], *v2 = V + ioff[1 - sa];
    real8 *u1 = V + ntot + ioff[sa], *u2 = V + ntot + ioff[1 - sa];
    wlen p = 1;
    if (both) {
      // Rows two at a time over the partners below both, then the pair of
      // the two rows themselves.
      for (; p + 1 < n; p += 2) {
        for (wlen q0 = 0; q0 < p; q0 += Chunk) {
          const wlen nq = std::min(Chunk, p - q0);
          dboth2(p, q0, nq, x, y, z, nx, ny, nz, row(p, q0, nq, 0), row(p + 1, q0, nq, 1), v1, u1, v2, u2);
        }
        dboth(p + 1, p, 1, x, y, z, nx, ny, nz, row(p + 1, p, 1, 0), v1, u1, v2, u2);
      }
    }
    for (; p < n; ++p)
      for (wlen q0 = 0; q0 < p; q0 += Chunk) {
        const wlen nq = std::min(Chunk, p - q0);
        const real8* gp = row(p, q0, nq, 0);
        if (both) {
          dboth(p, q0, nq, x, y, z, nx, ny, nz, gp, v1, u1, v2, u2);
          continue;
        }
        dpair(p, q0, nq, x, y, z, nx, ny, nz, gp, tpq, tqp);
        for (int s = 0; s < 2; ++s) {
          if (!LAct[s]) continue;
          const real8 *a = trn[s] ? tqp : tpq, *b = trn[s] ? tpq : tqp;
          for (int4 k = 0; k < NNew[s]; ++k) prow(p, q0, nq, a, b, V + ioff[s] + k * n, V + ntot + ioff[s] + k * n);
        }
      }
    for (int s = 0; s < 2; ++s) {
      if (!LAct[s]) continue;
      const real8* pf = PFac + col[s] * ld;
      for (int4 k = 0; k < NNew[s]; ++k) {
        real8* u = V + ntot + ioff[s] + k * n;
        for (wlen a = 0; a < n; ++a) u[a] = -pf[a] * u[a];
      }
    }
  } else if (IMem <= 1) {
    // Iop 2: the potential matrix S over the pruned points.
    for (wlen p = 1; p < n; ++p)
      for (wlen q = 0; q < p; ++q) {
        real8 g;
        if (IMem == 0) {
          const real8 dx = x[p] - x[q], dy = y[p] - y[q], dz = z[p] - z[q];
          g = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
        } else {
          g = A[pk(IMap[p], IMap[q]) - 1];
        }
        const real8 tpq = W[q] * g, tqp = W[p] * g;  // S(P,Q) and S(Q,P)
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
        for (wlen a = 0; a < n; ++a) u[a] = -pf[a] * (u[a] + (W[a] - 1.0) * Z[a] * v[a]);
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
