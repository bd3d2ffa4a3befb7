/*
 * Computes per-point quantities over the SCI-PCM cavity surface, with point arrays stored as x, y,
 * z columns of length N. NucFld adds the nuclear potential, field and field gradient into ten
 * columns of F. SolAng sums the solid-angle terms seen from one point over a range of points.
 * SolAll gets every point's sum in one pass by visiting each pair once and using it for both
 * points. BlkCpy and srfbad are a strided block copy and the error end for a bad surface.
 */
#include "util/scipcm/srfker.h"

#include <cmath>
#include <cstdio>

#include "util/base/errend.h"

namespace mrv {

void NucFld(int4 N, const real8* X, int4 NAtoms, const real8* C, const real8* AtmChg, real8* F) {
  const wlen n = N;
  for (int4 a = 0; a < NAtoms; ++a) {
    const real8 z = AtmChg[a];
    for (wlen i = 0; i < n; ++i) {
      const real8 dx = X[i] - C[3 * a], dy = X[n + i] - C[3 * a + 1], dz = X[2 * n + i] - C[3 * a + 2];
      const real8 r2 = dx * dx + dy * dy + dz * dz, r = std::sqrt(r2);
      // r3 = Z/r^3 and r5 = 3Z/r^5. For example, Z=3 at d=(2,0,0) gives r3=0.375 and r5=0.28125,
      // so xx = 0.375 - 0.28125*4 = -0.75, which is -2Z/r^3.
      const real8 r3 = z / (r2 * r), r5 = 3.0 * r3 / r2;
      F[i] += z / r;
      F[n + i] += dz * r3;
      F[2 * n + i] += dy * r3;
      F[3 * n + i] += dx * r3;
      F[4 * n + i] += r3 - r5 * dz * dz;
      F[5 * n + i] -= r5 * dy * dz;
      F[6 * n + i] += r3 - r5 * dy * dy;
      F[7 * n + i] -= r5 * dx * dz;
      F[8 * n + i] -= r5 * dx * dy;
      F[9 * n + i] += r3 - r5 * dx * dx;
    }
  }
}

// Eight partial sums side by side (the vector units take them), added at
// the end.
__attribute__((target_clones("avx512f", "avx2", "default"))) real8 SolAng(int4 I1, int4 I2, int4 K, int4 N,
                                                                          const real8* X, const real8* V,
                                                                          const real8* W) {
  constexpr int L = 8;
  // K counts from 1, so k is its 0-based index.
  const wlen n = N, k = K - 1;
  const real8 xk = X[k], yk = X[n + k], zk = X[2 * n + k];
  real8 a[L] = {};
  auto term = [&](wlen i) {
    const real8 dx = X[i] - xk, dy = X[n + i] - yk, dz = X[2 * n + i] - zk;
    const real8 r2 = dx * dx + dy * dy + dz * dz;
    return W[i] * (dx * V[i] + dy * V[n + i] + dz * V[2 * n + i]) / (r2 * std::sqrt(r2));
  };
  // I2 counted from 1 is the 0-based end bound. For I1=1, I2=10, the block loop covers 0..7 and
  // the tail adds 8 and 9 into lanes 0 and 1; I2<I1 adds nothing and returns 0.
  wlen i = I1 - 1;
  for (; i + L <= I2; i += L)
    for (int j = 0; j < L; ++j) a[j] += term(i + j);
  for (int j = 0; i + j < I2; ++j) a[j] += term(i + j);
  real8 s = 0.0;
  for (int j = 0; j < L; ++j) s += a[j];
  return s;
}

__attribute__((target_clones("avx512f", "avx2", "default"))) void SolAll(int4 N, const real8* __restrict X,
                                                                          const real8* __restrict V,
                                                                          const real8* __restrict W,
                                                                          real8* __restrict D) {
  constexpr int L = 8;
  const wlen n = N;
  // Zeroed first because later i's subtract into D[j] before point j's own forward sum is added.
  for (wlen i = 0; i < n; ++i) D[i] = 0.0;
  for (wlen i = 0; i < n; ++i) {
    const real8 xi = X[i], yi = X[n + i], zi = X[2 * n + i], nx = V[i], ny = V[n + i], nz = V[2 * n + i], wi = W[i];
    real8 a[L] = {};
    // The pair (i, j): d = r_j - r_i and 1/|d|^3 once for both points.
    auto pair = [&](wlen j, int k) {
      const real8 dx = X[j] - xi, dy = X[n + j] - yi, dz = X[2 * n + j] - zi;
      const real8 r2 = dx * dx + dy * dy + dz * dz, t = 1.0 / (r2 * std::sqrt(r2));
      a[k] += W[j] * (dx * V[j] + dy * V[n + j] + dz * V[2 * n + j]) * t;
      // From j the vector is -d, with the same 1/|d|^3, hence the minus.
      D[j] -= wi * (dx * nx + dy * ny + dz * nz) * t;
    };
    // Starting at i+1 takes each pair once and skips the self term.
    wlen j = i + 1;
    for (; j + L <= n; j += L)
      for (int k = 0; k < L; ++k) pair(j + k, k);
    for (int k = 0; j + k < n; ++k) pair(j + k, k);
    real8 s = 0.0;
    for (int k = 0; k < L; ++k) s += a[k];
    D[i] += s;
  }
}

void BlkCpy(int4 NRow, int4 LDS, int4 LDD, int4 NCol, const real8* Src, real8* Dst) {
  for (int4 c = 0; c < NCol; ++c)
    for (int4 r = 0; r < NRow; ++r) Dst[wlen(c) * LDD + r] = Src[wlen(c) * LDS + r];
}

void srfbad() {
  std::printf(" WARNING!  Serious error in surface integrals.\n");
  std::printf(" It is probable that some of the solute is outside the cavity and/or\n");
  std::printf("parts of the cavity surface cannot be reached from the origin.\n");
  std::printf(" Try more integration points or a different set of  integration origins.\n");
  mrverr("Surface Problems in SciFoc");
}

}  // namespace mrv
