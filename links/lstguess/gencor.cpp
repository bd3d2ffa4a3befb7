#include "gencor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/linalg/linalg.h"
#include "util/linalg/newrap.h"
#include "util/molecule/rotxyz.h"
#include "util/print/matout.h"

namespace mrv {

namespace {

// Packed index of the pair (i, j) of atoms from 1, i >= j.
inline std::size_t lind(int i, int j) {
  if (i < j) std::swap(i, j);
  return static_cast<std::size_t>(i) * (i - 1) / 2 + j - 1;
}

real8 gdist(const real8* C, int i, int j) {
  const real8 dx = C[3 * (i - 1)] - C[3 * (j - 1)], dy = C[3 * (i - 1) + 1] - C[3 * (j - 1) + 1],
              dz = C[3 * (i - 1) + 2] - C[3 * (j - 1) + 2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Atom (from 1) and component (0 x, 1 y, 2 z) of free coordinate k (from 1).
void varat(int k, int& a, int& u) {
  if (k == 1) {
    a = 2;
    u = 2;
  } else if (k == 2) {
    a = 3;
    u = 0;
  } else {
    a = (k - 1) / 3 + 3;
    u = (k - 1) % 3;
  }
}

// The fit's function as newrap calls it: Block is R, followed by W, DP, Y
// and RC.
void lsfcb(int4 IOut, int4 IPrint, int4 NV, real8* Block, const real8* X, real8& F, real8* G, real8* H) {
  const int4 n3 = NV + 6, n = n3 / 3;
  const std::size_t t = static_cast<std::size_t>(n3) * (n3 + 1) / 2;
  LSFun1(IOut, IPrint, NV, n, Block, Block + t, Block + 2 * t + n3, Block + 2 * t + 2 * n3, X, F, G, H);
}

// The fit at a minimum of the misfit.  Newton steps stop where the
// gradient vanishes, which a start of symmetry (a collinear chain of
// atoms, as C-N-C between CH3NC and CH3CN) keeps on a saddle: the
// bending that would lower the misfit has no gradient there.  So the
// second derivatives at the end are tested; on a saddle (an eigenvalue
// below -SadTol of the largest) the structure moves SadStp bohr along the
// eigenvector of the lowest, to the side of the lower misfit, and the
// search starts again, at most MaxBrk times.  A fit still on a saddle
// fails (Ok false) with a message naming the eigenvalue.  A zero
// eigenvalue (the free turn about the z axis when atoms 1 to 3 lie on
// it) is no saddle.
constexpr real8 SadTol = 1.0e-8, SadStp = 0.2;
constexpr int MaxBrk = 3;

void fitmin(int4 IOut, int4 IPrint, int4 NV, real8* R, real8* X, real8* G, real8* H, real8* Step, real8* EVal,
            real8* EVec, real8* S1, real8* S2, bool Abs, bool& Ok) {
  const std::size_t nn = static_cast<std::size_t>(NV) * NV;
  for (int brk = 0;; ++brk) {
    real8 f = 0.0;
    lsfcb(IOut, 0, NV, R, X, f, G, H);
    std::copy(H, H + nn, EVec);
    syevd(NV, EVec, NV, EVal);
    real8 big = 0.0;
    for (int4 k = 0; k < NV; ++k) big = std::max(big, std::fabs(EVal[k]));
    if (EVal[0] >= -SadTol * big) return;
    if (brk == MaxBrk) {
      std::printf(" GenCor:  the fit ended on a saddle of the misfit (%.6E, its lowest second derivative %.6E).\n", f,
                  EVal[0]);
      Ok = false;
      return;
    }
    if (IPrint > 0)
      std::printf(" GenCor:  the fit is on a saddle of the misfit (lowest second derivative %.6E): moved off it.\n",
                  EVal[0]);
    // Both ways along the lowest mode; the lower misfit is kept.
    real8 fp = 0.0, fm = 0.0;
    for (int4 i = 0; i < NV; ++i) S1[i] = X[i] + SadStp * EVec[i];
    lsfcb(IOut, 0, NV, R, S1, fp, G, H);
    for (int4 i = 0; i < NV; ++i) S1[i] = X[i] - SadStp * EVec[i];
    lsfcb(IOut, 0, NV, R, S1, fm, G, H);
    const real8 sg = fp < fm ? 1.0 : -1.0;
    for (int4 i = 0; i < NV; ++i) X[i] += sg * SadStp * EVec[i];
    newrap(IOut, IPrint + 1, NV, lsfcb, R, X, G, H, Step, EVal, EVec, S1, S2, 0.01, 0.0, 100, Abs, Ok);
    if (!Ok) {
      if (IPrint > 0) std::printf(" GenCor:  Newton-Raphson failed.\n");
      return;
    }
  }
}

}  // namespace

void unpkx(int4 N, const real8* X, real8* C) {
  std::fill(C, C + 3 * std::min(N, 3), 0.0);
  if (N > 3) std::copy(X + 3, X + 3 * N - 6, C + 9);
  if (N > 1) C[5] = X[0];
  if (N > 2) {
    C[6] = X[1];
    C[8] = X[2];
  }
}

void LSFun1(int4 IOut, int4 IPrint, int4 NV, int4 N, const real8* R, const real8* W, real8* Y, real8* RC,
            const real8* X, real8& F, real8* G, real8* H) {
  unpkx(N, X, Y);
  if (IPrint > 3) {
    std::printf(" Coordinates in LSFun1:\n");
    corpr1(IOut, N, nullptr, Y, 1.0);
  }
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= i; ++j) RC[lind(i, j)] = gdist(Y, i, j);
  if (IPrint > 3) {
    std::printf(" RC matrix in LSFun1:\n");
    ltout(IOut, N, RC);
  }
  F = 0.0;
  for (int i = 2; i <= N; ++i)
    for (int j = 1; j < i; ++j) {
      const real8 d = RC[lind(i, j)] - R[lind(i, j)];
      F += W[lind(i, j)] * d * d;
    }
  auto y = [&](int a, int u) { return Y[3 * (a - 1) + u]; };
  for (int k = 1; k <= NV; ++k) {
    int a = 0, u = 0;
    varat(k, a, u);
    real8 g = 0.0;
    for (int j = 1; j <= N; ++j) {
      if (j == a) continue;
      const std::size_t p = lind(a, j);
      g += W[p] * (1.0 - R[p] / RC[p]) * (y(a, u) - y(j, u));
    }
    G[k - 1] = 2.0 * g;
  }
  for (int k = 1; k <= NV; ++k) {
    int a = 0, u = 0;
    varat(k, a, u);
    for (int l = 1; l <= k; ++l) {
      int b = 0, v = 0;
      varat(l, b, v);
      real8 h = 0.0;
      if (a == b) {
        for (int j = 1; j <= N; ++j) {
          if (j == a) continue;
          const std::size_t p = lind(a, j);
          const real8 s = RC[p], du = y(a, u) - y(j, u), dv = y(a, v) - y(j, v);
          h += u == v ? W[p] * (1.0 - (R[p] / s) * (1.0 - (du / s) * (du / s))) : W[p] * R[p] * du * dv / (s * s * s);
        }
        h *= 2.0;
      } else {
        const std::size_t p = lind(a, b);
        const real8 s = RC[p], du = y(a, u) - y(b, u), dv = y(a, v) - y(b, v);
        h = u == v ? 2.0 * W[p] * ((R[p] / s) * (1.0 - (du / s) * (du / s)) - 1.0)
                   : -2.0 * W[p] * R[p] * du * dv / (s * s * s);
      }
      H[static_cast<std::size_t>(k - 1) * NV + (l - 1)] = h;
      H[static_cast<std::size_t>(l - 1) * NV + (k - 1)] = h;
    }
  }
}

void GenCor(int4 IOut, int4 IPrint, int4 N, const int4* IAn, const real8* CR, const real8* CP, real8* CX, real8 P,
            real8* R, real8* W, real8* DP, real8* /*Y: the fit's, found after DP*/, real8* X, real8* G, real8* H,
            real8* Step, real8* EVal, real8* EVec, real8* S1, real8* S2, bool Abs, bool& Ok) {
  const int n3 = 3 * N;
  std::fill(CX, CX + n3, 0.0);
  std::fill(DP, DP + n3, 0.0);
  Ok = true;
  if (std::fabs(P) < 1.0e-4) {
    std::copy(CR, CR + n3, CX);
    return;
  }
  if (std::fabs(P - 1.0) < 1.0e-4) {
    std::copy(CP, CP + n3, CX);
    return;
  }
  const real8 q = 1.0 - P;
  for (int i = 1; i <= N; ++i) {
    R[lind(i, i)] = W[lind(i, i)] = 0.0;
    for (int j = 1; j < i; ++j) {
      const real8 r = q * gdist(CR, i, j) + P * gdist(CP, i, j);
      R[lind(i, j)] = r;
      W[lind(i, j)] = 1.0 / (r * r * r * r);
    }
  }
  if (IPrint > 2) {
    std::printf(" GenCor:  Interpolated distance matrix:\n");
    ltout(IOut, N, R);
  }
  if (IPrint > 3) {
    std::printf(" GenCor:  Least squares weights:\n");
    ltout(IOut, N, W);
  }
  // The first atoms from their distances, with the derivatives by P of
  // those the frame leaves free for atoms 2 and 3.
  auto rd = [&](int i, int j) { return R[lind(i, j)]; };
  auto dd = [&](int i, int j) { return gdist(CP, i, j) - gdist(CR, i, j); };
  real8 z2 = 0.0, x3 = 0.0, z3 = 0.0;
  if (N > 1) {
    z2 = rd(1, 2);
    CX[5] = z2;
    DP[5] = dd(1, 2);
  }
  if (N > 2) {
    const real8 r12 = rd(1, 2), r13 = rd(1, 3), r23 = rd(2, 3);
    const real8 num = r12 * r12 + r23 * r23 - r13 * r13, den = 2.0 * r12 * r23;
    const real8 c = std::clamp(num / den, -1.0, 1.0), s = std::sqrt(std::max(0.0, 1.0 - c * c));
    x3 = s * r23;
    z3 = z2 - c * r23;
    CX[6] = x3;
    CX[8] = z3;
    // dc/dP from the linear changes of the three distances.
    const real8 dnum = 2.0 * (r12 * dd(1, 2) + r23 * dd(2, 3) - r13 * dd(1, 3));
    const real8 dden = 2.0 * (dd(1, 2) * r23 + r12 * dd(2, 3));
    const real8 dc = (dnum * den - num * dden) / (den * den);
    const real8 ds = s > 0.0 ? -c * dc / s : 0.0;
    DP[6] = ds * r23 + s * dd(2, 3);
    DP[8] = dd(1, 2) - dc * r23 - c * dd(2, 3);
  }
  if (N > 3) {
    const real8 r14 = rd(1, 4), r24 = rd(2, 4), r34 = rd(3, 4);
    const real8 z4 = (z2 * z2 + r14 * r14 - r24 * r24) / (2.0 * z2);
    const real8 x4 = ((z4 - z3) * (z4 - z3) + r24 * r24 - r34 * r34 - (z4 - z2) * (z4 - z2) + x3 * x3) / (2.0 * x3);
    CX[9] = x4;
    CX[10] = std::sqrt(std::max(0.0, r14 * r14 - x4 * x4 - z4 * z4));
    CX[11] = z4;
  }
  if (N > 4) {
    const int nv = n3 - 6;
    X[0] = q * CR[5] + P * CP[5];
    X[1] = q * CR[6] + P * CP[6];
    X[2] = q * CR[8] + P * CP[8];
    lintrp(n3 - 9, P, CP + 9, CR + 9, X + 3);
    newrap(IOut, IPrint + 1, nv, lsfcb, R, X, G, H, Step, EVal, EVec, S1, S2, 0.01, 0.0, 100, Abs, Ok);
    if (!Ok && IPrint > 0) std::printf(" GenCor:  Newton-Raphson failed.\n");
    if (Ok) fitmin(IOut, IPrint, nv, R, X, G, H, Step, EVal, EVec, S1, S2, Abs, Ok);
    unpkx(N, X, CX);
  }
  if (Ok && IPrint > 2) {
    std::printf(" GenCor:  Generated coordinates:\n");
    corpr1(IOut, N, IAn, CX, 1.0);
  }
}

}  // namespace mrv
