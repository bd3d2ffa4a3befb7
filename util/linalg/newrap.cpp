/*
 * Minimises a caller's function by Newton steps built in the eigenbasis of its second derivatives,
 * capped in size and halved until the function does not rise. Each trial point is passed to Fun,
 * which overwrites G and H, so an accepted point leaves its own derivatives ready for the next
 * iteration. quad and lintrp are independent helpers.
 */
#include "util/linalg/newrap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/linalg/linalg.h"

namespace mrv {

void newrap(int4, int4 IPrint, int4 NV, NRFunc Fun, real8* Block, real8* X, real8* G, real8* H, real8* Step,
            real8* EVal, real8* EVec, real8* S1, real8* S2, real8 Tol, real8 StpMax, int4 MaxIt, bool Abs, bool& Ok) {
  Ok = false;
  if (NV <= 0) {
    Ok = true;
    return;
  }
  const real8 smax = StpMax > 0.0 ? StpMax : 0.5;
  const std::size_t nn = static_cast<std::size_t>(NV) * NV;
  real8 f = 0.0;
  Fun(0, IPrint, NV, Block, X, f, G, H);
  for (int4 it = 1; it <= MaxIt; ++it) {
    std::copy(H, H + nn, EVec);
    syevd(NV, EVec, NV, EVal);
    real8 big = 0.0;
    for (int4 k = 0; k < NV; ++k) big = std::max(big, std::fabs(EVal[k]));
    // Only EVal[0] is tested, so it stands for the lowest eigenvalue.
    if (!Abs && EVal[0] <= 0.0) {
      if (IPrint > 0) std::printf(" NewRap:  the second derivatives are not positive definite.\n");
      return;
    }
    // Step = -sum_k v_k (v_k . G) / lambda_k.
    for (int4 k = 0; k < NV; ++k) {
      const real8* v = EVec + static_cast<std::size_t>(k) * NV;
      // With Abs, eigenvalues -4 and 2 become 4 and 2, so the component along the negative
      // direction points downhill.
      real8 lam = Abs ? std::max(std::fabs(EVal[k]), 1.0e-8 * big) : EVal[k];
      // Keeps the division finite, for instance when H is zero throughout and big is 0.
      if (lam == 0.0) lam = 1.0;
      S2[k] = sprod(NV, v, G) / lam;
    }
    std::fill(Step, Step + NV, 0.0);
    for (int4 k = 0; k < NV; ++k) {
      const real8* v = EVec + static_cast<std::size_t>(k) * NV;
      for (int4 i = 0; i < NV; ++i) Step[i] -= S2[k] * v[i];
    }
    real8 len = 0.0, gmax = 0.0;
    for (int4 i = 0; i < NV; ++i) {
      len = std::max(len, std::fabs(Step[i]));
      gmax = std::max(gmax, std::fabs(G[i]));
    }
    // Scales the whole step, so its direction is kept: Step (2, -1) with smax 0.5 becomes (0.5,
    // -0.25).
    if (len > smax)
      for (int4 i = 0; i < NV; ++i) Step[i] *= smax / len;
    if (IPrint > 2)
      std::printf(" NewRap:  iteration %3d  F=%20.12E  max|G|=%11.4E  max|step|=%11.4E\n", it, f, gmax, len);
    // Judged on the unscaled step: Tol = 0.01 converges once no component exceeds 1e-4.
    const bool last = len <= Tol * Tol;
    // The step, halved while it raises F.
    real8 t = 1.0, ft = 0.0;
    bool down = false;
    for (int k = 0; k <= 30 && !down; ++k, t *= 0.5) {
      for (int4 i = 0; i < NV; ++i) S1[i] = X[i] + t * Step[i];
      Fun(0, IPrint, NV, Block, S1, ft, G, H);
      // On the converging step, a rise within rounding noise of f is accepted rather than failing
      // at the minimum.
      down = ft <= f || (last && ft <= f + 1.0e-14 * std::max(1.0, std::fabs(f)));
    }
    if (!down) {
      // G and H belong to the last trial point; X stays where it was.
      if (IPrint > 0) std::printf(" NewRap:  no step lowers the function.\n");
      return;
    }
    std::copy(S1, S1 + NV, X);
    f = ft;
    if (last) {
      Ok = true;
      return;
    }
  }
  if (IPrint > 0) std::printf(" NewRap:  no convergence in %d iterations.\n", MaxIt);
}

int quad(const real8* X, const real8* Y, real8& XM, real8& YM) {
  XM = YM = 0.0;
  const real8 d1 = X[1] - X[0], d2 = X[2] - X[1], d3 = X[2] - X[0];
  if (d1 == 0.0 || d2 == 0.0 || d3 == 0.0) return 0;
  // Y = a (x - X2)^2 + b (x - X2) + Y2 through the three points.
  const real8 s1 = (Y[1] - Y[0]) / d1, s2 = (Y[2] - Y[1]) / d2;
  // Points (0, 0), (1, 1), (2, 4) give s1 = 1, s2 = 3, a = 1, b = 2, h = -1, XM = 0, YM = 0.
  const real8 a = (s2 - s1) / d3;
  if (a == 0.0) return 0;
  const real8 b = s1 + a * d1;  // the slope at X2
  const real8 h = -b / (2.0 * a);
  XM = X[1] + h;
  YM = Y[1] + b * h + a * h * h;
  return a < 0.0 ? 1 : -1;
}

void lintrp(int4 N, real8 P, const real8* B, const real8* A, real8* C) {
  const real8 q = 1.0 - P;
  for (int4 i = 0; i < N; ++i) C[i] = q * A[i] + P * B[i];
}

}  // namespace mrv
